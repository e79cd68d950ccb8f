#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/actions/list_file.h"
#include "app/actions/merge.h"
#include "platform/file_store.h"

namespace tilvar {

// How Restore merges, and which section each account gets.
struct RestoreOptions {
    MergeLimits limits;
    // The section every account gets; none: each its own, headed with its name.
    std::optional<std::string> section;
};

// What Restore does to one account: the section's entries merged into its
// list; pairs with an empty title are passed over. `pathKeys`, when given,
// holds the sort key of each entry's path, as the list file made them.
void restoreAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& section,
                    const platform::TextRules& rules, MergeLimits limits, Report& report,
                    const platform::TextTable* pathKeys = nullptr);

// The list file read whole and checked, before anything of it is written;
// a file that cannot be read, or is not a list file, throws PlatformError
// naming it and the first bad line.
ListFile readListFile(platform::FileStore& store, const std::string& name, const std::vector<std::string>& accountNames,
                      const platform::TextRules& rules);

// Restore: the list file, read once for the run, merged into each of the
// accounts in turn, each its section. An account the file has no section
// for gets a skipped row that names the sections it has.
void restoreList(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                 const ListFile& list, const RestoreOptions& options, Report& report);

}  // namespace tilvar
