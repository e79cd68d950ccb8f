#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/actions/action_context.h"
#include "app/actions/report.h"
#include "app/infobases/titles_key.h"

namespace tilvar {

// An account as a step of an action sees it: its name, where its keys are,
// its list as loaded when the step began, and the registry every change of
// the step goes through.
inline const std::vector<std::string> kNoUnreadValues;
inline const platform::TextTable kNoTitleKeys;

struct AccountTarget {
    const std::string& name;
    const AccountRoot& root;
    const std::vector<InfobaseEntry>& entries;
    platform::Registry& registry;
    // The platform's words for the values of the list that are not text, in
    // the key's order.
    const std::vector<std::string>& unreadValues = kNoUnreadValues;
    // The sort key of each entry's title, as the read made them; empty when
    // the entries were not read so.
    const platform::TextTable& titleKeys = kNoTitleKeys;
};

// What an action does to one account; it adds a row to the report for each
// entry it wrote, saved or removed, and throws PlatformError when the
// system refuses.
using AccountStep = std::function<void(const AccountTarget& account, Report& report)>;

// Runs the step for each account in turn, in the order given: each is made
// reachable first (one that cannot be reached is passed over) and its list
// read afresh; what reaching it held is let go once its step is over, also
// when the step throws. A PlatformError ends the run; what was done stays
// done. With the context's undo journal each account's changes go to its
// part of the record.
void runForAccounts(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                    const AccountStep& step, Report& report);

// The titles, and the paths, of the entries, in their order.
std::vector<std::string> titlesOf(const std::vector<InfobaseEntry>& entries);
std::vector<std::string> pathsOf(const std::vector<InfobaseEntry>& entries);

// Entries of a list whose title is one of the titles or whose path is one
// of the paths, letter case aside, in the list's order.
std::vector<InfobaseEntry> entriesMatching(const std::vector<InfobaseEntry>& entries,
                                           const std::vector<std::string>& titles,
                                           const std::vector<std::string>& paths, const platform::TextRules& rules);

}  // namespace tilvar
