/*
 * Maps an account to its registry root and tells whether that root can be reached: the current
 * user, matched by exact name, needs no Sid, while others are found under their Sid in Users.
 */
#include "account_root.h"

namespace tilvar {

std::optional<AccountRoot> AccountRootOf(const AccountEntry& account, const std::string& currentUser) {
    if (account.Name == currentUser) return AccountRoot{platform::Hive::CurrentUser, {}};
    if (account.Sid.empty()) return std::nullopt;
    return AccountRoot{platform::Hive::Users, account.Sid + "\\"};
}

bool IsReachable(platform::Registry& registry, const AccountEntry& account, const std::string& currentUser) {
    if (account.Name == currentUser) return true;
    // A user's Sid key is present in Users only while that user's hive is loaded.
    return !account.Sid.empty() && registry.keyExists(platform::Hive::Users, account.Sid);
}

}  // namespace tilvar
