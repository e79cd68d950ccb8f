/*
 * Changes the title or path of one infobase entry in each chosen account. editEntry settles per
 * account which entry is meant and what it becomes; editInAccount then checks that the account has
 * it, asks editClash for a collision and rewrites the registry. The Titles key holds a value per
 * entry, with the path as its name and the title as its data, so a new path needs a new value,
 * while a new title needs another infobase key. editFault judges the text alone and is not called
 * by editEntry.
 */
#include "edit.h"

#include <algorithm>

#include "app/actions/list_file.h"
#include "app/actions/merge.h"

namespace tilvar {

const InfobaseEntry* editClash(const std::vector<InfobaseEntry>& entries, const InfobaseEntry& from,
                               const InfobaseEntry& to, const platform::TextRules& rules) {
    const auto first = [&](auto&& test) {
        const auto found = std::find_if(entries.begin(), entries.end(), test);
        return found == entries.end() ? nullptr : &*found;
    };
    // The change is tested exactly but the search ignores letter case, and `from` is not left out
    // of it: "Trade" to "TRADE" can find the entry itself. The title is asked about first, so its
    // holder is the one returned when both collide.
    if (to.title != from.title)
        if (const auto* holder = first([&](const InfobaseEntry& e) { return rules.equalNoCase(e.title, to.title); }))
            return holder;
    if (to.path == from.path) return nullptr;
    return first([&](const InfobaseEntry& e) { return rules.equalNoCase(e.path, to.path); });
}

void editInAccount(const AccountTarget& account, const InfobaseEntry& from, const InfobaseEntry& to,
                   const platform::TextRules& rules, Report& report) {
    platform::Registry& registry = account.registry;
    // Title and path must match in one and the same entry. An account without it gets no row at
    // all.
    if (std::none_of(account.entries.begin(), account.entries.end(), [&](const InfobaseEntry& entry) {
            return rules.equalNoCase(entry.title, from.title) && rules.equalNoCase(entry.path, from.path);
        }))
        return;
    if (const InfobaseEntry* holder = editClash(account.entries, from, to, rules)) {
        // The entry itself: a new title that differs in letter case alone
        // names the same infobase key, which the change would remove.
        const bool itself = rules.equalNoCase(holder->path, from.path);
        report.push_back({account.name, from.title, from.path,
                          itself ? "новое название отличается только регистром букв"
                                 : "у пользователя есть \"" + holder->title + "\" в " + holder->path,
                          RowOutcome::Skipped});
        return;
    }
    const AccountRoot& root = account.root;
    const bool retitled = to.title != from.title;
    {
        // This block releases the Titles key before the old infobase key is removed.
        const auto titles = registry.openForWrite(root.hive, titlesKeyOf(root));
        // A title that would name some other key, or is too long to name
        // one, gets none, and loses none.
        const auto newKey = retitled ? infobaseKeyOf(root, to.title, rules) : std::nullopt;
        // Remembers whether the key was made here, since a refused write may take away only such a
        // key, not one that stood there before.
        const bool created = newKey && registry.makeKey(root.hive, *newKey);
        try {
            titles->writeString(to.path, to.title);
        } catch (const platform::PlatformError&) {
            if (created) removeKeyMadeFor(registry, root.hive, *newKey);
            throw;
        }
        // Names of one value but for letter case: the write above was the change.
        if (!rules.equalNoCase(from.path, to.path)) titles->removeValue(from.path);
    }
    // Retitling "Trade" to "Sales" at C:\Db makes the key for "Sales", overwrites the value C:\Db,
    // skips its removal because the path stays, and only here drops the key for "Trade".
    if (retitled)
        if (const auto key = infobaseKeyOf(root, from.title, rules)) registry.removeTree(root.hive, *key);
    report.push_back({account.name, to.title, to.path, titleTooLongForKey(to.title) ? kNoInfobaseKeyNote : ""});
}

std::optional<std::string> editFault(const InfobaseEntry& from, const std::optional<std::string>& newTitle,
                                     const std::optional<std::string>& newPath,
                                     const std::vector<std::string>& accountNames) {
    // An unchanged title is not judged, so an entry whose present title would be refused can still
    // get a new path.
    if (newTitle && *newTitle != from.title)
        if (auto fault = titleFault(*newTitle, accountNames)) return fault;
    if (newPath && *newPath != from.path) return pathFault(*newPath);
    return std::nullopt;
}

void editEntry(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
               const EditRequest& request, Report& report) {
    const platform::TextRules& rules = context.rules;
    runForAccounts(access, context, accounts,
                   [&](const AccountTarget& account, Report& rows) {
                       std::optional<InfobaseEntry> from;
                       if (request.path) {
                           // Whether the account has it is editInAccount's to say.
                           from = InfobaseEntry{request.title, *request.path};
                       } else {
                           const auto found = std::find_if(
                               account.entries.begin(), account.entries.end(),
                               [&](const InfobaseEntry& e) { return rules.equalNoCase(e.title, request.title); });
                           // No entry of that title: the account is passed over without a row.
                           if (found == account.entries.end()) return;
                           from = *found;
                       }
                       // Built anew for each account from its own entry, so a request with only a
                       // new title leaves every account's path as it was.
                       const InfobaseEntry to{request.newTitle.value_or(from->title),
                                              request.newPath.value_or(from->path)};
                       if (to.title == from->title && to.path == from->path) return;  // nothing to change
                       editInAccount(account, *from, to, rules, rows);
                   },
                   report);
}

}  // namespace tilvar
