#include "merge.h"

#include <algorithm>

#include "platform/error.h"

namespace tilvar {

AccountMerge::AccountMerge(const platform::TextRules& rules, const AccountTarget& account, MergeLimits limits)
    : registry_(account.registry),
      rules_(rules),
      account_(account),
      limits_(limits),
      titlesKeyName_(rules.sortKey("Titles")) {
    // The list as loaded is the key as it stands when the step begins: the
    // index of its values is made from it, so the key is never read again.
    // Values of one title stay in the key's order (the list's sort is stable).
    // Each sort key is a call into the system: those the read made are used.
    const bool keyed = account.titleKeys.size() == account.entries.size();
    for (std::size_t i = 0; i < account.entries.size(); ++i) {
        const InfobaseEntry& entry = account.entries[i];
        loadedTitles_.try_emplace(keyed ? std::string(account.titleKeys[i]) : rules.sortKey(entry.title), i);
        std::string path = rules.sortKey(entry.path);
        loadedPaths_.try_emplace(path, i);
        namesByTitle_[entry.title].push_back(path);
        valuesByName_[std::move(path)] = {entry.path, entry.title};
    }
}

AccountMerge::~AccountMerge() = default;

void removeKeyMadeFor(platform::Registry& registry, platform::Hive hive, const std::string& key) {
    // The refusal of the write is what the user is told; a key that will
    // not go either is left empty, as the write found it.
    try {
        registry.removeTree(hive, key);
    } catch (const platform::PlatformError&) {
    }
}

std::optional<std::string> AccountMerge::blockers(const std::string& title, const std::string& titleKey,
                                                  const std::string& pathKey) const {
    const auto byTitle = loadedTitles_.find(titleKey);
    const auto byPath = loadedPaths_.find(pathKey);
    const bool hasTitle = byTitle != loadedTitles_.end(), hasPath = byPath != loadedPaths_.end();
    if (!(hasTitle && hasPath) && !(limits_.keepPaths && hasTitle) && !(limits_.keepTitles && hasPath))
        return std::string();
    const auto named = [&](std::size_t index) {
        const InfobaseEntry& entry = account_.entries[index];
        return "\"" + entry.title + "\" в " + entry.path;
    };
    if (hasPath && rules_.equalNoCase(account_.entries[byPath->second].title, title)) return std::nullopt;
    if (hasTitle && hasPath) return "у пользователя есть " + named(byTitle->second) + " и " + named(byPath->second);
    return "у пользователя есть " + named(hasTitle ? byTitle->second : byPath->second);
}

void AccountMerge::openTitles() {
    // A value that is not text cannot be told apart from one carrying the
    // title, so nothing is written into this key.
    if (!account_.unreadValues.empty()) throw platform::PlatformError(account_.unreadValues.front());
    titles_ = registry_.openForWrite(account_.root.hive, titlesKeyOf(account_.root));
}

void AccountMerge::merge(const std::string& title, const std::string& path, Report& report) {
    merge(title, path, rules_.sortKey(path), report);
}

void AccountMerge::merge(const std::string& title, const std::string& path, std::string written, Report& report) {
    const std::string titleKey = rules_.sortKey(title);
    const std::optional<std::string> blocked = blockers(title, titleKey, written);
    if (!blocked) return;  // the account has this entry already
    if (!blocked->empty()) {
        report.push_back({account_.name, title, path, *blocked, RowOutcome::Skipped});
        return;
    }
    if (!titles_) openTitles();
    // A title that would name some other key, or is too long to name one, gets none.
    const std::optional<std::string> infobaseKey = infobaseKeyOf(account_.root, title, titleKey == titlesKeyName_);
    // The value's write follows the key's: a journal may note both at once.
    if (infobaseKey) registry_.willChangeValue(account_.root.hive, titlesKeyOf(account_.root), path);
    const bool created = infobaseKey && registry_.makeKey(account_.root.hive, *infobaseKey);
    try {
        titles_->writeString(path, title);
    } catch (const platform::PlatformError&) {
        if (created) removeKeyMadeFor(registry_, account_.root.hive, *infobaseKey);
        throw;
    }
    const auto old = valuesByName_.find(written);
    if (old != valuesByName_.end()) {
        // The path had a title: that title no longer names it.
        auto& names = namesByTitle_[old->second.title];
        names.erase(std::find(names.begin(), names.end(), written));
        old->second.title = title;
    } else {
        valuesByName_[written] = {path, title};
    }

    auto& sameTitle = namesByTitle_[title];
    while (!sameTitle.empty()) {
        const std::string name = sameTitle.back();
        titles_->removeValue(valuesByName_.at(name).name);
        valuesByName_.erase(name);
        sameTitle.pop_back();
    }
    sameTitle.push_back(std::move(written));
    report.push_back({account_.name, title, path, titleTooLongForKey(title) ? kNoInfobaseKeyNote : ""});
}

}  // namespace tilvar
