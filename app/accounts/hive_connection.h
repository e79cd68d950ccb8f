#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/accounts/connect_notice.h"
#include "app/accounts/local_accounts.h"
#include "app/accounts/password_panel.h"
#include "app/shell/services.h"
#include "app/shell/settings.h"
#include "app/shell/settings_file.h"

namespace tilvar {

// Makes another account's hive reachable by starting a profile holder under
// it, with the remembered password or one asked for in the password panel.
// Made of the main window's own parts for one connection.
struct HiveConnection {
    ui::Form& window;
    PasswordPanel& pnPass;
    ConnectNotice& pnConnect;
    Services& services;
    const Settings& settings;
    SettingsFile& settingsFile;
    std::vector<std::uint32_t>& HolderPids;

    // Nothing to do for the running account, during start-up, or when the
    // hive is loaded already. One attempt per prompt; a failure after it is
    // told, a failed remembered password only leads to the prompt.
    void connect(const AccountEntry& account, const std::string& currentUser, bool startingUp) const;

private:
    void prompt(const AccountEntry& account) const;
    // The holder started behind the connecting notice; false when refused.
    bool startHolder(const std::string& name, const std::string& password) const;
};

}  // namespace tilvar
