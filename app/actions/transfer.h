#pragma once
#include <vector>

#include "app/actions/merge.h"

namespace tilvar {

// What Transfer does to one account: every entry merged into its list, in
// order, empty fields and all.
void transferToAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& entries,
                       platform::Registry& registry, const platform::TextRules& rules, MergeLimits limits,
                       Report& report);

// Transfer: the marked entries of the shown account merged into the lists
// of the other accounts the user chooses; the marks are given back after.
void transferMarked(ActionHost& host, const ActionContext& context);

}  // namespace tilvar
