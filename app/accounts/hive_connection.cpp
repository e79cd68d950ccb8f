#include "hive_connection.h"

#include "app/accounts/profile_holders.h"
#include "app/accounts/remembered_password.h"
#include "app/infobases/account_root.h"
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

void HiveConnection::connect(const AccountEntry& account, const std::string& currentUser, bool startingUp) const {
    if (startingUp || IsReachable(services.registry, account, currentUser)) return;
    // Without a SID the hive could not be found even once loaded, so no
    // holder is started for it.
    if (account.Sid.empty()) return;

    const WipeAtEnd wipeAtEnd{pnPass.edPass};
    if (account.PasswordRequired) {
        pnPass.result = PassResult::None;
        if (!account.RememberedPassword.empty()) {
            pnPass.edPass.setText(account.RememberedPassword);
            if (startHolder(account.Name, account.RememberedPassword))
                pnPass.result = PassResult::Remembered;
            else
                pnPass.edPass.wipe();
        }
        if (pnPass.result == PassResult::None) prompt(account);
        if (pnPass.result != PassResult::Typed) return;
    } else {
        pnPass.result = PassResult::Typed;
    }

    platform::Secret password;
    if (account.PasswordRequired) password.str() = pnPass.edPass.text();
    if (!startHolder(account.Name, password.str())) {
        services.dialogs.message("Не верно введен пароль для пользователя \"" + account.Name + "\"!");
        return;
    }
    if (settings.MemoPass)
        settingsFile.write("Passwords", account.Name, StoreRememberedPassword(services.protection, password.str()));
}

void HiveConnection::prompt(const AccountEntry& account) const {
    pnPass.lbPass.setText("Пароль для пользователя\n\r" + account.Name);
    pnPass.bringToFront();
    pnPass.show();
    // An action's run over several accounts may have disabled the window.
    window.setEnabled(true);
    pnPass.edPass.setText(account.RememberedPassword);
    pnPass.edPass.setFocus();
    services.loop.waitUntil([this] { return !pnPass.visible(); });
    window.setEnabled(true);
}

bool HiveConnection::startHolder(const std::string& name, const std::string& password) const {
    pnConnect.showFor(name, services.loop);
    const std::uint32_t pid = StartProfileHolder(services.processes, services.files, name, password, kHolderProgram);
    pnConnect.hide();
    if (pid == 0) return false;
    HolderPids.push_back(pid);
    return true;
}

}  // namespace tilvar
