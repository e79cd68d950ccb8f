#pragma once
#include <string>
#include <vector>

#include "app/actions/account_run.h"
#include "app/actions/list_file.h"

namespace tilvar {

// What Save takes from each account: the entries that share a title or a
// path with the selection, or, for a whole list, every entry.
struct SaveSelection {
    std::vector<std::string> titles;
    std::vector<std::string> paths;
    bool wholeLists = false;
};

// What Save writes for one account: a section named after it with the
// entries that share a title or a path with the ones given; nothing for an
// account whose list is empty.
void saveAccount(const AccountTarget& account, const std::vector<std::string>& titles,
                 const std::vector<std::string>& paths, const platform::TextRules& rules, ListFileWriter& file,
                 Report& report);

// What the user is told when nothing was saved: the file as it was.
std::string nothingSavedText(const std::string& file, bool existed);

// Save: a section for each of the accounts, in their order, written into
// the file, which is committed once every section is whole; a failure
// leaves it uncommitted, so an old file stays as it was. So does a run that
// saves no entry: no empty or header-only file takes an old one's place.
// The rows are added to the report only once the file is committed.
void saveList(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
              const SaveSelection& selection, platform::Replacement& file, Report& report);

}  // namespace tilvar
