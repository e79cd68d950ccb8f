#pragma once
#include "app/actions/account_run.h"

namespace tilvar {

// Whether an account's list lets the entry `from` become `to`: it has the
// entry (letter case aside), and a title or path that changes is not
// already some entry's.
bool editApplies(const std::vector<InfobaseEntry>& entries, const InfobaseEntry& from, const InfobaseEntry& to,
                 const platform::TextRules& rules);

// What Edit does to one account whose list lets it: the entry's value goes
// over to the new path and title, and a new title gets an empty infobase
// key in place of the old one. Everything new is written before anything
// old goes, so a refused write leaves the old entry and its key in place.
void editInAccount(const AccountTarget& account, const InfobaseEntry& from, const InfobaseEntry& to,
                   platform::Registry& registry, const platform::TextRules& rules, Report& report);

// What keeps the new title or path of an edit from the list file, or
// nothing: only what changes is asked about.
std::optional<std::string> editFault(const InfobaseEntry& from, const std::optional<std::string>& newTitle,
                                     const std::optional<std::string>& newPath,
                                     const std::vector<std::string>& accountNames);

// Edit: the current entry's title and path changed on the entry panel, in
// every chosen account that has that entry.
void editEntry(ActionHost& host, const ActionContext& context);

}  // namespace tilvar
