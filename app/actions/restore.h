#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/actions/list_file.h"
#include "app/actions/merge.h"

namespace tilvar {

// How Restore merges, and which section each account gets.
struct RestoreOptions {
    MergeLimits limits;
    // The section every account gets; none: each its own, headed with its name.
    std::optional<std::string> section;
};

// What Restore does to one account: the section's entries merged into its
// list; pairs with an empty path or title are passed over.
void restoreAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& section,
                    const platform::TextRules& rules, MergeLimits limits, Report& report);

// Restore: the list file, read once for the run, merged into each of the
// accounts in turn, each its section.
void restoreList(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                 const ListFileSections& list, const RestoreOptions& options, Report& report);

}  // namespace tilvar
