#include "delete.h"

#include <set>
#include <utility>

namespace tilvar {

namespace {

// The account's hive is still there: the running account's always is,
// another one's only while something holds it loaded.
bool hiveLoaded(platform::Registry& registry, const AccountRoot& root) {
    if (root.prefix.empty()) return true;
    return registry.keyExists(root.hive, root.prefix.substr(0, root.prefix.size() - 1));
}

// Which of the entries have no value left in the account's Titles key. A
// missing Titles key holds none, but a hive that went away holds them
// still: they would be back once it is loaded again.
std::vector<InfobaseEntry> entriesGone(platform::Registry& registry, const AccountRoot& root,
                                       const std::vector<InfobaseEntry>& entries, const platform::TextRules& rules) {
    std::set<std::string> left;
    if (const auto titles = registry.openForRead(root.hive, titlesKeyOf(root))) {
        for (const auto& name : titles->valueNames()) left.insert(rules.sortKey(name));
    } else if (!hiveLoaded(registry, root)) {
        return {};
    }
    std::vector<InfobaseEntry> gone;
    for (const auto& entry : entries)
        if (!left.count(rules.sortKey(entry.path))) gone.push_back(entry);
    return gone;
}

}  // namespace

std::vector<InfobaseEntry> entriesToDelete(const std::vector<InfobaseEntry>& entries,
                                           const std::vector<InfobaseEntry>& selection, DeleteWidening widening,
                                           const platform::TextRules& rules) {
    if (widening.byTitle || widening.byPath)
        return entriesMatching(entries, widening.byTitle ? titlesOf(selection) : std::vector<std::string>{},
        widening.byPath ? pathsOf(selection) : std::vector<std::string>{}, rules);
    std::set<std::pair<std::string, std::string>> selected;
    for (const auto& entry : selection) selected.emplace(rules.sortKey(entry.title), rules.sortKey(entry.path));
    std::vector<InfobaseEntry> matching;
    for (const auto& entry : entries)
        if (selected.count({rules.sortKey(entry.title), rules.sortKey(entry.path)})) matching.push_back(entry);
    return matching;
}

void deleteFromAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& selection,
                       DeleteWidening widening, const platform::TextRules& rules, Report& report) {
    platform::Registry& registry = account.registry;
    const std::vector<InfobaseEntry> doomed = entriesToDelete(account.entries, selection, widening, rules);
    if (doomed.empty()) return;
    const AccountRoot& root = account.root;
    {
        // Opened only when it is there: a missing Titles key has no value to remove.
        const std::string titlesKey = titlesKeyOf(root);
        const auto titles = registry.keyExists(root.hive, titlesKey) ? registry.openForWrite(root.hive, titlesKey)
                                                                     : nullptr;
        for (const auto& entry : doomed) {
            if (const auto infobaseKey = infobaseKeyOf(root, entry.title, rules))
                registry.removeTree(root.hive, *infobaseKey);
            if (titles) titles->removeValue(entry.path);
        }
    }
    for (const auto& entry : entriesGone(registry, root, doomed, rules))
        report.push_back({account.name, entry.title, entry.path});
}

std::string deleteQuestion(const std::vector<InfobaseEntry>& selection) {
    // "свeдения" is written with a Latin e, as the program has always asked.
    if (selection.size() == 1) return "Удалить свeдения об информационной базе \"" + selection.front().title + "\"?";
    static const std::string one = "информационной базе", many = "информационных базах";
    return "Удалить свeдения о " + std::to_string(selection.size()) + " " +
           numberWordForm(selection.size(), one, many, many) + "?";
}

void deleteEntries(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                   const std::vector<InfobaseEntry>& selection, DeleteWidening widening, Report& report) {
    runForAccounts(access, context, accounts,
                   [&](const AccountTarget& account, Report& rows) {
                       deleteFromAccount(account, selection, widening, context.rules, rows);
                   },
                   report);
}

}  // namespace tilvar
