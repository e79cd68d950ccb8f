#include "account_run.h"

#include <unordered_set>

namespace tilvar {

void runForAccounts(AccountAccess& access, platform::Registry& registry, const platform::TextRules& rules,
                    const std::vector<std::string>& accounts, const AccountStep& step, Report& report) {
    const int total = static_cast<int>(accounts.size());
    for (int i = 0; i < total; ++i) {
        const std::string& name = accounts[static_cast<std::size_t>(i)];
        access.working(name, i + 1, total);
        // Let go at the end of each turn, also when the step throws: a hive
        // loaded for this account alone is unloaded before the next one is
        // reached, once the step has closed its keys.
        const std::optional<ReachedAccount> reached = access.reach(name);
        if (!reached) continue;
        // Values that are not strings were reported when the list was shown;
        // the step works on the others.
        const std::vector<InfobaseEntry> entries = readTitles(registry, rules, reached->root).entries;
        step(AccountTarget{name, reached->root, entries}, report);
    }
}

std::vector<InfobaseEntry> entriesMatching(const std::vector<InfobaseEntry>& entries,
                                           const std::vector<std::string>& titles,
                                           const std::vector<std::string>& paths, const platform::TextRules& rules) {
    // Compared by sort key, so each entry costs one look-up however long the selection.
    std::unordered_set<std::string> titleKeys, pathKeys;
    for (const auto& title : titles) titleKeys.insert(rules.sortKey(title));
    for (const auto& path : paths) pathKeys.insert(rules.sortKey(path));
    std::vector<InfobaseEntry> matching;
    for (const auto& entry : entries)
        if (titleKeys.count(rules.sortKey(entry.title)) || pathKeys.count(rules.sortKey(entry.path)))
            matching.push_back(entry);
    return matching;
}

}  // namespace tilvar
