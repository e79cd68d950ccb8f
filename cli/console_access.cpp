#include "console_access.h"

#include "app/accounts/account_root.h"
#include "app/accounts/profile_holders.h"
#include "app/accounts/remembered_password.h"
#include "platform/secret.h"

namespace tilvar::cli {

ConsoleAccess::ConsoleAccess(AccessParts parts, const AccountList& accounts, const SettingsValues& stored,
                             std::string currentUser, Messages& messages)
    : parts_(parts), accounts_(accounts), stored_(stored), currentUser_(std::move(currentUser)), messages_(messages) {}

ConsoleAccess::~ConsoleAccess() { stopProfileHolders(parts_.processes, holders_); }

std::optional<AccountRoot> ConsoleAccess::reach(const std::string& account) {
    if (parts_.rules.equalNoCase(account, currentUser_)) return AccountRoot{platform::Hive::CurrentUser, {}};
    const int index = accounts_.find(account, parts_.rules);
    if (index < 0) return refuse(account, "нет такого пользователя");
    return connect(accounts_.at(index));
}

std::optional<AccountRoot> ConsoleAccess::connect(const AccountEntry& account) {
    if (account.sid.empty()) return refuse(account.name, "не удалось узнать SID");
    if (isReachable(parts_.registry, account, currentUser_)) return accountRootOf(account, currentUser_);
    platform::Secret password;
    if (account.passwordRequired) {
        password.str() =
            recallRememberedPassword(parts_.protection, stored_.readText("Passwords", account.name).value_or(""));
        if (password.str().empty()) return refuse(account.name, "раздел реестра не загружен, пароль не сохранен");
    }
    const std::uint32_t pid =
        startProfileHolder(parts_.processes, parts_.files, account.name, password.str(), kHolderProgram);
    if (pid == 0) return refuse(account.name, "не удалось войти с сохраненным паролем");
    holders_.push_back(pid);
    if (!isReachable(parts_.registry, account, currentUser_))
        return refuse(account.name, "раздел реестра не загружен");
    return accountRootOf(account, currentUser_);
}

std::optional<AccountRoot> ConsoleAccess::refuse(const std::string& account, const std::string& why) {
    messages_.tell("Пользователь \"" + account + "\" недоступен: " + why + ".");
    unreachable_.push_back(account);
    return std::nullopt;
}

}  // namespace tilvar::cli
