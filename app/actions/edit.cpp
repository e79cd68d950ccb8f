#include "edit.h"

#include <algorithm>

namespace tilvar {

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
                   const platform::TextRules& rules, Report& report) {
    platform::Registry& registry = account.registry;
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

void editEntry(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
               const EditRequest& request, Report& report) {
    const platform::TextRules& rules = context.rules;
    runForAccounts(access, context, accounts,
                   [&](const AccountTarget& account, Report& rows) {
                       std::optional<InfobaseEntry> from;
                       if (request.path) {
                           // Whether the account has it is editApplies' to say.
                           from = InfobaseEntry{request.title, *request.path};
                       } else {
                           const auto found = std::find_if(
                               account.entries.begin(), account.entries.end(),
                               [&](const InfobaseEntry& e) { return rules.equalNoCase(e.title, request.title); });
                           if (found == account.entries.end()) return;
                           from = *found;
                       }
                       const InfobaseEntry to{request.newTitle.value_or(from->title),
                                              request.newPath.value_or(from->path)};
                       if (to.title == from->title && to.path == from->path) return;  // nothing to change
                       editInAccount(account, *from, to, rules, rows);
                   },
                   report);
}

}  // namespace tilvar
