#pragma once
#include <string>
#include <vector>

#include "app/actions/account_run.h"

namespace tilvar {

// Add: the entry merged into each of the accounts that has neither its
// title nor its path, whatever the settings allow the other merges.
void addEntry(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
              const InfobaseEntry& entry, Report& report);

}  // namespace tilvar
