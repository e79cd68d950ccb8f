/*
 * Lays out the password prompt and turns its buttons and the Enter key into a result. The outcome
 * is passed on through result and the panel's visibility, which the code waiting for the prompt
 * watches.
 */
#include "password_panel.h"

namespace tilvar {

PasswordPanel::PasswordPanel(ui::Form& form)
    : ui::Panel(form, nullptr, {96, 56, 181, 126}),
      lbPass(form, this, {11, 11, 155, 36}, {}, ui::LabelStyle{.centered = true, .wordWrap = true}),
      edPass(form, this, {19, 54, 140, 20}, true),
      btOK(form, this, {11, 86, 75, 25}, "ОК"),
      btCancel(form, this, {91, 86, 75, 25}, "Отмена") {
    btOK.onClick = [this] { btOKClick(); };
    btCancel.onClick = [this] { btCancelClick(); };
    edPass.onKeyDown = [this](ui::KeyEvent& event) { edPassKeyDown(event); };
}

void PasswordPanel::btOKClick() {
    if (edPass.text().empty()) return;
    // The result is set before hiding, because the waiting code takes the hidden panel as the end
    // of the prompt and then reads it.
    result = PassResult::Typed;
    hide();
    // Until the waiting prompt has ended and enabled the window again.
    form().setEnabled(false);
}

void PasswordPanel::btCancelClick() { hide(); }

void PasswordPanel::edPassKeyDown(ui::KeyEvent& event) {
    if (event.key != ui::key::Enter) return;
    event.consumed = true;
    btOKClick();
}

}  // namespace tilvar
