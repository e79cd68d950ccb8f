/*
 * Turns an account name into a registry root, trying the running account's own hive, then a hive
 * that is loaded or can be loaded, then a profile holder started with the remembered password. An
 * account given up on ends in one refusal that tells the reason and notes the name; the commands
 * read those names for their exit code. Hives and holders stay in use for later accounts until the
 * destructor.
 */
#include "console_access.h"

#include "app/accounts/account_connector.h"
#include "app/accounts/account_root.h"
#include "app/accounts/profile_holders.h"
#include "app/accounts/remembered_password.h"
#include "platform/secret.h"

namespace tilvar::cli {

ConsoleAccess::ConsoleAccess(AccessParts parts, AccountList& accounts, const SettingsValues& stored,
                             std::string currentUser, Messages& messages)
    : parts_(parts),
      hives_(parts.registry, parts.hiveFiles, parts.files),
      accounts_(accounts),
      stored_(stored),
      currentUser_(std::move(currentUser)),
      messages_(messages) {
    // Comes before the default profile, whose hive file cannot be loaded without these privileges.
    hives_.enablePrivileges();
    if (std::optional<AccountEntry> defaultProfile = hives_.defaultProfile()) accounts.add(std::move(*defaultProfile));
}

ConsoleAccess::~ConsoleAccess() {
    // Unloading can leave messages of its own, so they are told after it; the console must outlive
    // this object.
    hives_.unloadAll();
    tellHiveMessages();
    stopProfileHolders(parts_.processes, holders_);
}

std::optional<ReachedAccount> ConsoleAccess::reach(const std::string& account) {
    // A hive the step before could not unload is told before this account.
    tellHiveMessages();
    // Answered before the list is consulted, so the running account is reached even when the list
    // is empty.
    if (parts_.rules.equalNoCase(account, currentUser_))
        return ReachedAccount{AccountRoot{platform::Hive::CurrentUser, {}}, {}};
    const int index = accounts_.find(account, parts_.rules);
    if (index < 0) return refuse(account, "нет такого пользователя");
    const AccountEntry& entry = accounts_.at(index);
    if (entry.sid.empty() && !entry.defaultProfile) return refuse(entry.name, "не удалось узнать SID");
    // The password is the last way, for an account reached no other way.
    if (hives_.sourceOf(entry, currentUser_) == HiveSource::None && !connect(entry)) return std::nullopt;
    // connect only starts the holder; the root comes from here either way, and the hive may still
    // be missing.
    std::optional<ReachedAccount> reached = hives_.reach(entry, currentUser_);
    tellHiveMessages();
    if (!reached) return refuse(entry.name, "раздел реестра не загружен");
    return reached;
}

namespace {

// Nobody types a password on the command line, and nothing is shown while
// a holder starts: what failed is told once, as the account's refusal.
class NobodyAsks : public ConnectionPrompts {
public:
    bool askPassword(const AccountEntry&, platform::Secret&) override { return false; }
    void showConnecting(const std::string&) override {}
    void hideConnecting() override {}
    void passwordRefused(const AccountEntry&) override {}
    void tellError(const std::string&) override {}
};

}  // namespace

bool ConsoleAccess::connect(const AccountEntry& entry) {
    // The password goes into a copy, which is wiped below, and not into the shared list.
    AccountEntry account = entry;
    if (account.passwordRequired)
        account.rememberedPassword =
            recallRememberedPassword(parts_.protection, stored_.readText("Passwords", account.name).value_or(""));
    NobodyAsks nobody;
    // Nothing is remembered from here: no password is typed.
    const bool connected =
        AccountConnector{ConnectionParts{nobody, parts_.registry, parts_.processes, parts_.files, nullptr, holders_}}
            .connect(account, currentUser_, false);
    // Read before the wipe, so the reason told does not depend on what the wipe leaves in the
    // string.
    const bool noPassword = account.passwordRequired && account.rememberedPassword.empty();
    platform::wipe(account.rememberedPassword);
    if (connected) return true;
    refuse(account.name, noPassword ? "раздел реестра не загружен, пароль не сохранен"
                                    : "не удалось войти с сохраненным паролем");
    // refuse has already told and noted the account, so reach returns without refusing it a second
    // time.
    return false;
}

std::optional<ReachedAccount> ConsoleAccess::refuse(const std::string& account, const std::string& why) {
    messages_.tell("Пользователь \"" + account + "\" недоступен: " + why + ".");
    unreachable_.push_back(account);
    return std::nullopt;
}

void ConsoleAccess::tellHiveMessages() {
    for (const std::string& message : hives_.takeMessages()) messages_.tell(message);
}

}  // namespace tilvar::cli
