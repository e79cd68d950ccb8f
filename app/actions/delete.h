#pragma once
#include <string>
#include <vector>

#include "app/actions/account_run.h"
#include "app/actions/action_texts.h"

namespace tilvar {

// What besides an entry of the selection makes an entry of an account go.
struct DeleteWidening {
    bool byTitle = false;  // an equal title, whatever the path
    bool byPath = false;   // an equal path, whatever the title
};

// The entries of an account's list that the selection names, letter case
// aside, in the list's order: without widening an entry must have the path
// and the title of one selected entry.
std::vector<InfobaseEntry> entriesToDelete(const std::vector<InfobaseEntry>& entries,
                                           const std::vector<InfobaseEntry>& selection, DeleteWidening widening,
                                           const platform::TextRules& rules);

// Removes the account's entries that the selection names, each with its
// infobase key and all below it, the key first. An entry is reported once
// its value is gone from the Titles key; a removal the system refuses
// throws PlatformError.
void deleteFromAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& selection,
                       DeleteWidening widening, const platform::TextRules& rules, Report& report);

// The question asked before deleting, when the settings ask for one.
std::string deleteQuestion(const std::vector<InfobaseEntry>& selection);

// Delete: what the selection names removed from each of the accounts.
void deleteEntries(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                   const std::vector<InfobaseEntry>& selection, DeleteWidening widening, Report& report);

}  // namespace tilvar
