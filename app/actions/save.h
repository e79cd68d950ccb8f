#pragma once
#include <string>
#include <vector>

#include "app/actions/account_run.h"
#include "app/actions/list_file.h"

namespace tilvar {

// What Save writes for one account: a section named after it with the
// entries that share a title or a path with the marked ones; nothing for an
// account with no such entry.
void saveAccount(const AccountTarget& account, const std::vector<std::string>& titles,
                 const std::vector<std::string>& paths, const platform::TextRules& rules, ListFileWriter& file,
                 Report& report);

// The folder the list dialogs started in and the file chosen, kept in the
// settings file for the next start.
void rememberListFile(const ActionContext& context, const ui::FileDialogState& dialog, const std::string& chosen);

// Save: the marked entries of the shown account, and the entries of every
// chosen account that share a title or a path with them, into a list file
// the user names. An existing file is replaced only once the new one is
// whole.
void saveMarked(ActionHost& host, const ActionContext& context);

}  // namespace tilvar
