#pragma once
#include "platform/ui.h"

namespace tilvar {

// How a password prompt ended.
enum class PassResult {
    None,        // nothing confirmed: still waiting, or cancelled
    Typed,       // OK with a password in edPass: connect with it
    Remembered,  // connected with the remembered password, no prompt
};

// The password prompt over the infobase list. Esc and a click beside the
// panels hide it like Cancel, leaving the result at None.
class PasswordPanel : public ui::Panel {
public:
    explicit PasswordPanel(ui::Form& form);

    ui::Label lbPass;
    ui::Edit edPass;
    ui::Button btOK;
    ui::Button btCancel;
    PassResult result = PassResult::None;

    // Also run by Enter in the field and anywhere in the window while the
    // panel is shown. An empty field confirms nothing.
    void btOKClick();
    void btCancelClick();
    void edPassKeyDown(ui::KeyEvent& event);
};

}  // namespace tilvar
