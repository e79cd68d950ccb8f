#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/accounts/hive_access.h"
#include "app/accounts/local_accounts.h"
#include "app/actions/action_context.h"
#include "app/settings/settings_file.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/hive_files.h"
#include "platform/processes.h"
#include "platform/protection.h"
#include "platform/registry.h"
#include "platform/text_rules.h"

namespace tilvar::cli {

// Messages and errors of the command line, one a line on standard error.
class Messages {
public:
    explicit Messages(platform::Console& console) : console_(console) {}
    void tell(const std::string& text) { console_.write(platform::Console::Stream::Error, text + "\r\n"); }

private:
    platform::Console& console_;
};

// The system an account is reached through.
struct AccessParts {
    platform::Registry& registry;
    const platform::TextRules& rules;
    platform::Files& files;
    platform::Processes& processes;
    platform::DataProtection& protection;
    platform::HiveFiles* hiveFiles;  // null where hive files are not used
};

// Reaches accounts without asking anyone: the running account, an account
// whose hive is loaded or can be loaded from its file, or one whose
// remembered password starts a profile holder under it. Nobody types a
// password here, and none is taken from the command line, where other
// users of the machine could read it. An account that cannot be reached is
// named on standard error and noted. The holders started end with this
// object, and the hives it loaded are unloaded.
class ConsoleAccess : public AccountAccess {
public:
    // Adds the default profile to the accounts when its hive file can be
    // loaded, as the window lists it.
    ConsoleAccess(AccessParts parts, AccountList& accounts, const SettingsValues& stored, std::string currentUser,
                  Messages& messages);
    ~ConsoleAccess() override;
    ConsoleAccess(const ConsoleAccess&) = delete;
    ConsoleAccess& operator=(const ConsoleAccess&) = delete;

    std::optional<ReachedAccount> reach(const std::string& account) override;
    // A console run shows no progress: standard error carries only messages.
    void working(const std::string&, int, int) override {}

    const std::vector<std::string>& unreachable() const { return unreachable_; }

private:
    // Starts a profile holder with the remembered password; false, and
    // told, when there is none or it does not let the account in.
    bool connect(const AccountEntry& account);
    std::optional<ReachedAccount> refuse(const std::string& account, const std::string& why);
    void tellHiveMessages();

    AccessParts parts_;
    HiveAccess hives_;
    const AccountList& accounts_;
    const SettingsValues& stored_;
    std::string currentUser_;
    Messages& messages_;
    std::vector<std::string> unreachable_;
    std::vector<std::uint32_t> holders_;
};

}  // namespace tilvar::cli
