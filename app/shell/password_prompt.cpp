#include "password_prompt.h"

namespace tilvar {

PasswordPrompt::PasswordPrompt(ui::Form& form)
    : ui::Panel(form, nullptr, {96, 56, 181, 126}),
      message(form, this, {11, 11, 155, 36}, {}, ui::LabelStyle{.centered = true, .wordWrap = true}),
      passwordField(form, this, {19, 54, 140, 20}, true),
      okButton(form, this, {11, 86, 75, 25}, "ОК"),
      cancelButton(form, this, {91, 86, 75, 25}, "Отмена") {
    okButton.onClick = [this] { confirm(); };
    cancelButton.onClick = [this] { cancel(); };
    passwordField.onKeyDown = [this](ui::KeyEvent& event) { passwordKeyDown(event); };
}

void PasswordPrompt::confirm() {
    if (passwordField.text().empty()) return;
    result = PromptResult::Typed;
    hide();
    // Until the waiting prompt has ended and enabled the window again.
    form().setEnabled(false);
}

void PasswordPrompt::cancel() { hide(); }

void PasswordPrompt::passwordKeyDown(ui::KeyEvent& event) {
    if (event.key != ui::key::Enter) return;
    event.consumed = true;
    confirm();
}

}  // namespace tilvar
