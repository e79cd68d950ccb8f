#pragma once
#include "app/actions/list_file.h"
#include "app/actions/merge.h"

namespace tilvar {

// What Restore does to one account: the entries of a section of the list
// file merged into its list; pairs with an empty title are passed over.
void restoreAccount(const AccountTarget& account, const ListSection& section, platform::Registry& registry,
                    const platform::TextRules& rules, MergeLimits limits, Report& report);

// The list file read whole and checked, before anything of it is written;
// a file that cannot be read, or is not a list file, throws PlatformError
// naming it.
ListFile readListFile(platform::FileStore& store, const std::string& name, const std::vector<std::string>& accountNames,
                      const platform::TextRules& rules);

// Restore: the list file the user names merged, section by section, into
// the chosen accounts; a file refused as a whole changes nothing.
void restoreFromFile(ActionHost& host, const ActionContext& context);

}  // namespace tilvar
