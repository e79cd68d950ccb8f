/*
 * Gets a profile holder process running under an account, which makes its hive reachable. A
 * remembered password is tried first and the prompts come after it; both starts go through
 * startHolder, which adds the new process id to the shared holders list.
 */
#include "account_connector.h"

#include "app/accounts/account_root.h"
#include "app/accounts/profile_holders.h"

namespace tilvar {

bool AccountConnector::connect(const AccountEntry& account, const std::string& currentUser, bool startingUp) const {
    // During start-up the answer is true without a look at the registry, so true does not prove
    // that the hive is loaded.
    if (startingUp || isReachable(parts_.registry, account, currentUser)) return true;
    // Without a SID the hive could not be found even once loaded, so no
    // holder is started for it.
    if (account.sid.empty()) return false;

    platform::Secret password;
    if (account.passwordRequired) {
        if (!account.rememberedPassword.empty() && startHolder(account.name, account.rememberedPassword)) return true;
        if (!parts_.prompts.askPassword(account, password)) return false;
    }
    // An account that requires no password skips the prompt and is started with the still empty
    // string.
    if (!startHolder(account.name, password.str())) {
        parts_.prompts.passwordRefused(account);
        return false;
    }
    if (parts_.passwords)
        if (const auto complaint = parts_.passwords->remember(account.name, password.str()))
            parts_.prompts.tellError(*complaint);
    return true;
}

bool AccountConnector::startHolder(const std::string& name, const std::string& password) const {
    parts_.prompts.showConnecting(name);
    const std::uint32_t pid = startProfileHolder(parts_.processes, parts_.files, name, password, kHolderProgram);
    parts_.prompts.hideConnecting();
    if (pid == 0) return false;
    parts_.holders.push_back(pid);
    return true;
}

}  // namespace tilvar
