/*
 * Works out under which registry root an account's keys lie, and whether that root is there now.
 * accountRootOf never asks the registry, so it also gives a root for a hive that is not loaded.
 */
#include "account_root.h"

namespace tilvar {

std::optional<AccountRoot> accountRootOf(const AccountEntry& account, const std::string& currentUser) {
    if (account.name == currentUser) return AccountRoot{platform::Hive::CurrentUser, {}};
    if (account.sid.empty()) return std::nullopt;
    return AccountRoot{platform::Hive::Users, account.sid + "\\"};
}

bool isReachable(platform::Registry& registry, const AccountEntry& account, const std::string& currentUser) {
    if (account.name == currentUser) return true;
    return !account.sid.empty() && registry.keyExists(platform::Hive::Users, account.sid);
}

}  // namespace tilvar
