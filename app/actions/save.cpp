/*
 * Filters each account's entries by title or path and writes the hits to a list file, one section
 * per account. saveList hands runForAccounts a callback that goes through saveAccount; the
 * accounts share one writer, and their rows gather in a local report. The commit comes after the
 * whole run, and only when that report shows something done.
 */
#include "save.h"

#include "app/actions/action_texts.h"

namespace tilvar {

void saveAccount(const AccountTarget& account, const std::vector<std::string>& titles,
                 const std::vector<std::string>& paths, const platform::TextRules& rules, ListFileWriter& file,
                 Report& report) {
    const std::vector<InfobaseEntry> saved = entriesMatching(account.entries, titles, paths, rules);
    // The test is on the account's own list, not on the hits: an account with entries but no match
    // still gets its section line.
    if (account.entries.empty()) return;
    file.section(account.name);
    for (const auto& entry : saved) {
        file.entry(entry.path, entry.title);
        report.push_back({account.name, entry.title, entry.path});
    }
}

void saveList(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
              const SaveSelection& selection, platform::Replacement& file, Report& report) {
    ListFileWriter writer(file);
    Report saved;
    runForAccounts(access, context, accounts,
                   [&](const AccountTarget& account, Report& rows) {
                       if (!selection.wholeLists) {
                           saveAccount(account, selection.titles, selection.paths, context.rules, writer, rows);
                           return;
                       }
                       std::vector<std::string> titles = selection.titles;
                       // Adding the account's own titles to the filter makes each of its entries
                       // match itself by title.
                       for (const auto& entry : account.entries) titles.push_back(entry.title);
                       saveAccount(account, titles, selection.paths, context.rules, writer, rows);
                   },
                   saved);
    if (doneCount(saved) == 0) return;
    file.commit();
    report.insert(report.end(), saved.begin(), saved.end());
}

std::string nothingSavedText(const std::string& file, bool existed) {
    return std::string(actions::Save.nothingText) + ": файл " + file + (existed ? " оставлен как был." : " не записан.");
}

}  // namespace tilvar
