#pragma once
#include <string>

#include "app/accounts/connection_prompts.h"
#include "app/shell/connect_notice.h"
#include "app/shell/password_prompt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/loop.h"

namespace tilvar {

// Connecting an account as the window does it: the password prompt over the
// list, the connecting notice, and message boxes.
class WindowPrompts : public ConnectionPrompts {
public:
    WindowPrompts(ui::Form& window, PasswordPrompt& prompt, ConnectNotice& notice, ui::Loop& loop,
                  ui::Dialogs& dialogs)
        : window_(window), prompt_(prompt), notice_(notice), loop_(loop), dialogs_(dialogs) {}

    bool askPassword(const AccountEntry& account, platform::Secret& password) override;
    void showConnecting(const std::string& account) override { notice_.showFor(account, loop_); }
    void hideConnecting() override { notice_.hide(); }
    void passwordRefused(const AccountEntry& account) override;
    void tellError(const std::string& text) override { dialogs_.error(text); }

private:
    ui::Form& window_;
    PasswordPrompt& prompt_;
    ConnectNotice& notice_;
    ui::Loop& loop_;
    ui::Dialogs& dialogs_;
};

}  // namespace tilvar
