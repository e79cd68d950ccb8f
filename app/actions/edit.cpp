#include "edit.h"

#include <algorithm>

namespace tilvar {

namespace {

constexpr const char* kEditHeading = "Изменение сведений об информационной базе";

}  // namespace

bool editApplies(const std::vector<InfobaseEntry>& entries, const InfobaseEntry& from, const InfobaseEntry& to,
                 const platform::TextRules& rules) {
    const auto any = [&](auto&& test) { return std::any_of(entries.begin(), entries.end(), test); };
    if (!any([&](const InfobaseEntry& entry) {
            return rules.equalNoCase(entry.title, from.title) && rules.equalNoCase(entry.path, from.path);
        }))
        return false;
    if (to.title != from.title &&
        any([&](const InfobaseEntry& entry) { return rules.equalNoCase(entry.title, to.title); }))
        return false;
    return to.path == from.path ||
           !any([&](const InfobaseEntry& entry) { return rules.equalNoCase(entry.path, to.path); });
}

void editInAccount(const AccountTarget& account, const InfobaseEntry& from, const InfobaseEntry& to,
                   platform::Registry& registry, const platform::TextRules& rules, Report& report) {
    if (!editApplies(account.entries, from, to, rules)) return;
    const AccountRoot& root = account.root;
    const bool retitled = to.title != from.title;
    // A title that would name some other key gets none, and loses none.
    if (retitled)
        if (const auto key = infobaseKeyOf(root, to.title, rules)) registry.openForWrite(root.hive, *key);
    {
        const auto titles = registry.openForWrite(root.hive, titlesKeyOf(root));
        titles->writeString(to.path, to.title);
        // Names of one value but for letter case: the write above was the change.
        if (!rules.equalNoCase(from.path, to.path)) titles->removeValue(from.path);
    }
    if (retitled)
        if (const auto key = infobaseKeyOf(root, from.title, rules)) registry.removeTree(root.hive, *key);
    report.push_back({account.name, to.title, to.path});
}

void editEntry(ActionHost& host, const ActionContext& context) {
    const std::optional<InfobaseEntry> current = host.currentEntry();
    if (!current) return;
    const std::optional<InfobaseEntry> typed = host.askEntry(kEditHeading, current);
    if (!typed) return;
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Edit);
    if (accounts.empty()) return;
    // The entry the cursor is on once the accounts are chosen.
    const std::optional<InfobaseEntry> from = host.currentEntry();
    if (!from) return;

    const Report report = runThenShowAgain(
        host, context, accounts,
        [&](const AccountTarget& account, Report& rows) {
            editInAccount(account, *from, *typed, context.registry, context.rules, rows);
        },
        {});
    host.showReport(actions::Edit, report);
}

}  // namespace tilvar
