#pragma once
#include <string>
#include <vector>

#include "app/actions/merge.h"

namespace tilvar {

// What Transfer does to one account: every entry merged into its list, in
// order, empty fields and all.
void transferToAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& entries,
                       const platform::TextRules& rules, MergeLimits limits, Report& report);

// Transfer: the entries merged into the list of each of the accounts.
void transferEntries(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                     const std::vector<InfobaseEntry>& entries, MergeLimits limits, Report& report);

}  // namespace tilvar
