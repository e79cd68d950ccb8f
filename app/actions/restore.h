#pragma once
#include <string_view>

#include "app/actions/merge.h"

namespace tilvar {

// What Restore does to one account: the entries of its own section of the
// list file merged into its list; pairs with an empty path or title are
// passed over.
void restoreAccount(const AccountTarget& account, std::string_view listFile, platform::Registry& registry,
                    const platform::TextRules& rules, MergeLimits limits, Report& report);

// Restore: the list file the user names merged, section by section, into
// the chosen accounts. The file is read afresh for each account.
void restoreFromFile(ActionHost& host, const ActionContext& context);

}  // namespace tilvar
