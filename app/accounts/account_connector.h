#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/accounts/connection_prompts.h"
#include "app/accounts/local_accounts.h"
#include "app/accounts/remembered_password.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/registry.h"

namespace tilvar {

// What connecting an account works with: whom it asks, the system, where
// passwords are remembered, and the holders started.
struct ConnectionParts {
    ConnectionPrompts& prompts;
    platform::Registry& registry;
    platform::Processes& processes;
    platform::Files& files;
    RememberedPasswords* passwords;        // null where no password is remembered
    std::vector<std::uint32_t>& holders;  // profile holders started in this run, in order
};

// Makes another account's hive reachable by starting a profile holder under
// it, with the remembered password or one the prompts are asked for.
class AccountConnector {
public:
    explicit AccountConnector(ConnectionParts parts) : parts_(parts) {}

    // Nothing to do for the running account, during start-up, or when the
    // hive is loaded already. One attempt per prompt; a failure after it is
    // told, a failed remembered password only leads to the prompt. False
    // when no holder could be started.
    bool connect(const AccountEntry& account, const std::string& currentUser, bool startingUp) const;

private:
    // The holder started behind the connecting notice; false when refused.
    bool startHolder(const std::string& name, const std::string& password) const;

    ConnectionParts parts_;
};

}  // namespace tilvar
