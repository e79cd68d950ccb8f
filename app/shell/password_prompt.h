#pragma once
#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"

namespace tilvar {

// How a password prompt ended.
enum class PromptResult {
    None,        // nothing confirmed: still waiting, or cancelled
    Typed,       // OK with a password in passwordField: connect with it
};

// The password prompt over the infobase list. Esc and a click beside the
// panels hide it like Cancel, leaving the result at None.
class PasswordPrompt : public ui::Panel {
public:
    explicit PasswordPrompt(ui::Form& form);

    ui::Label message;
    ui::Edit passwordField;
    ui::Button okButton;
    ui::Button cancelButton;
    PromptResult result = PromptResult::None;

    // Also run by Enter in the field and anywhere in the window while the
    // panel is shown. An empty field confirms nothing.
    void confirm();
    void cancel();
    void passwordKeyDown(ui::KeyEvent& event);
};

}  // namespace tilvar
