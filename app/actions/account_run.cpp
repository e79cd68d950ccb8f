#include "account_run.h"

#include <unordered_set>

namespace tilvar {

namespace {

// For the header of the account's undo file.
std::string howReached(const ReachedAccount& reached) {
    if (reached.root.hive == platform::Hive::CurrentUser) return "учетная запись, под которой работала программа";
    const std::string key = "HKEY_USERS\\" + reached.root.prefix.substr(0, reached.root.prefix.size() - 1);
    if (reached.lease) return "куст загружен из файла профиля в раздел " + key;
    return "куст загружен системой в раздел " + key;
}

}  // namespace

void runForAccounts(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                    const AccountStep& step, Report& report) {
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
        // the step works on the others. The journal takes the old state of
        // the values from this same read, each as stored.
        TitlesRead read = readTitles(context.registry, context.rules, reached->root, 0, context.journal != nullptr);
        platform::Registry& registry =
            context.journal ? context.journal->beginAccount(name, reached->root, howReached(*reached)) : context.registry;
        if (context.journal) context.journal->knowTitles(std::move(read.raw));
        step(AccountTarget{name, reached->root, read.entries, registry, read.errors, read.titleKeys}, report);
    }
}

std::vector<std::string> titlesOf(const std::vector<InfobaseEntry>& entries) {
    std::vector<std::string> titles;
    for (const auto& entry : entries) titles.push_back(entry.title);
    return titles;
}

std::vector<std::string> pathsOf(const std::vector<InfobaseEntry>& entries) {
    std::vector<std::string> paths;
    for (const auto& entry : entries) paths.push_back(entry.path);
    return paths;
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
