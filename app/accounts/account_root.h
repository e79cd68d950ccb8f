#pragma once
#include <optional>
#include <string>

#include "app/accounts/local_accounts.h"
#include "platform/registry.h"

namespace tilvar {

// Where an account's keys are reached: the running account through its own
// hive, every other one through its loaded hive under HKEY_USERS.
struct AccountRoot {
    platform::Hive hive = platform::Hive::CurrentUser;
    std::string prefix;  // empty, or the SID and one backslash

    std::string key(const std::string& relative) const { return prefix + relative; }
};

// None for an account without a SID: with an empty prefix its keys would
// be looked for directly under HKEY_USERS, which belongs to nobody.
std::optional<AccountRoot> accountRootOf(const AccountEntry& account, const std::string& currentUser);

// The running account, or an account whose hive is loaded now.
bool isReachable(platform::Registry& registry, const AccountEntry& account, const std::string& currentUser);

}  // namespace tilvar
