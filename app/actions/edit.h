#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/actions/account_run.h"

namespace tilvar {

// The account's entry that keeps `from` from becoming `to`: the first
// that already has the new title or the new path (letter case aside), if
// either changes; null when none does.
const InfobaseEntry* editClash(const std::vector<InfobaseEntry>& entries, const InfobaseEntry& from,
                               const InfobaseEntry& to, const platform::TextRules& rules);

// What Edit does to one account that has the entry `from` (letter case
// aside): unless editClash names an entry, which is then reported as the
// reason the entry is skipped, the entry's value goes
// over to the new path and title, and a new title gets an empty infobase
// key in place of the old one. Everything new is written before anything
// old goes, so a refused write leaves the old entry and its key in place.
void editInAccount(const AccountTarget& account, const InfobaseEntry& from, const InfobaseEntry& to,
                   const platform::TextRules& rules, Report& report);

// What keeps the new title or path of an edit from the list file, or
// nothing: only what changes is asked about.
std::optional<std::string> editFault(const InfobaseEntry& from, const std::optional<std::string>& newTitle,
                                     const std::optional<std::string>& newPath,
                                     const std::vector<std::string>& accountNames);

// Which entry Edit changes in each account, and into what.
struct EditRequest {
    std::string title;  // the entry's title, letter case aside
    // Its path, letter case aside; none: the account's first entry of that
    // title, wherever it is there, spelt as the account spells it.
    std::optional<std::string> path;
    // None: as the entry has it.
    std::optional<std::string> newTitle, newPath;
};

// Edit: the entry changed in each of the accounts that has it, unless the
// change leaves it as it is or its new title or path is another entry's
// there.
void editEntry(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
               const EditRequest& request, Report& report);

}  // namespace tilvar
