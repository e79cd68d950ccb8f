#pragma once
#include <optional>
#include <string>

#include "app/accounts/hive_access.h"
#include "app/undo/account_journal.h"
#include "platform/registry.h"
#include "platform/text_rules.h"

namespace tilvar {

// Makes an account's hive reachable for a run over accounts, and says where
// the run is. The window asks for passwords and shows progress; the command
// line asks nobody and shows nothing.
class AccountAccess {
public:
    virtual ~AccountAccess() = default;
    // The account's root once its hive is reachable (this may ask for its
    // password, or load its hive from its file), with the lease that keeps
    // it so until the step ends; none when it cannot be reached.
    virtual std::optional<ReachedAccount> reach(const std::string& account) = 0;
    // The run starts on the account, the `position`-th (from 1) of `total`.
    virtual void working(const std::string& account, int position, int total) = 0;
};

// The system an action's policy works with, the same from either front:
// every change an action makes goes through this registry, and through the
// run's undo journal when there is one (runForAccounts hands each step the
// journal's recording registry, so no step can write past it).
struct ActionContext {
    platform::Registry& registry;
    const platform::TextRules& rules;
    AccountJournal* journal = nullptr;
};

}  // namespace tilvar
