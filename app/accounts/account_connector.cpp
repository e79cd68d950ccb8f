#include "account_connector.h"

#include "app/accounts/profile_holders.h"
#include "app/accounts/account_root.h"
#include "platform/secret.h"

namespace tilvar {

namespace {

// The field holds a password for as long as the connection runs, and no
// longer, whichever way it ends.
struct WipeAtEnd {
    ui::Edit& field;
    ~WipeAtEnd() { field.wipe(); }
};

}  // namespace

void AccountConnector::connect(const AccountEntry& account, const std::string& currentUser, bool startingUp) const {
    if (startingUp || isReachable(parts_.registry, account, currentUser)) return;
    // Without a SID the hive could not be found even once loaded, so no
    // holder is started for it.
    if (account.sid.empty()) return;

    const WipeAtEnd wipeAtEnd{parts_.prompt.passwordField};
    if (account.passwordRequired) {
        parts_.prompt.result = PromptResult::None;
        if (!account.rememberedPassword.empty()) {
            parts_.prompt.passwordField.setText(account.rememberedPassword);
            if (startHolder(account.name, account.rememberedPassword))
                parts_.prompt.result = PromptResult::Remembered;
            else
                parts_.prompt.passwordField.wipe();
        }
        if (parts_.prompt.result == PromptResult::None) ask(account);
        if (parts_.prompt.result != PromptResult::Typed) return;
    } else {
        parts_.prompt.result = PromptResult::Typed;
    }

    platform::Secret password;
    if (account.passwordRequired) password.str() = parts_.prompt.passwordField.text();
    if (!startHolder(account.name, password.str())) {
        parts_.dialogs.message("Не верно введен пароль для пользователя \"" + account.name + "\"!");
        return;
    }
    parts_.passwords.remember(account.name, password.str());
}

void AccountConnector::ask(const AccountEntry& account) const {
    parts_.prompt.message.setText("Пароль для пользователя\n\r" + account.name);
    parts_.prompt.bringToFront();
    parts_.prompt.show();
    // An action's run over several accounts may have disabled the window.
    parts_.window.setEnabled(true);
    parts_.prompt.passwordField.setText(account.rememberedPassword);
    parts_.prompt.passwordField.setFocus();
    parts_.loop.waitUntil([this] { return !parts_.prompt.visible(); });
    parts_.window.setEnabled(true);
}

bool AccountConnector::startHolder(const std::string& name, const std::string& password) const {
    parts_.notice.showFor(name, parts_.loop);
    const std::uint32_t pid = startProfileHolder(parts_.processes, parts_.files, name, password, kHolderProgram);
    parts_.notice.hide();
    if (pid == 0) return false;
    parts_.holders.push_back(pid);
    return true;
}

}  // namespace tilvar
