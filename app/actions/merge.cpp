#include "merge.h"

#include <algorithm>

#include "platform/error.h"

namespace tilvar {

AccountMerge::AccountMerge(platform::Registry& registry, const platform::TextRules& rules,
                           const AccountTarget& account, MergeLimits limits)
    : registry_(registry), rules_(rules), account_(account), limits_(limits) {
    // The list as loaded is the key as it stands when the step begins: the
    // index of its values is made from it, so the key is never read again.
    // Values of one title stay in the key's order (the list's sort is stable).
    for (const auto& entry : account.entries) {
        loadedTitles_.insert(rules.sortKey(entry.title));
        std::string path = rules.sortKey(entry.path);
        loadedPaths_.insert(path);
        namesByTitle_[entry.title].push_back(path);
        valuesByName_[std::move(path)] = {entry.path, entry.title};
    }
}

AccountMerge::~AccountMerge() = default;

bool AccountMerge::passesOver(const std::string& titleKey, const std::string& pathKey) const {
    const bool hasTitle = loadedTitles_.count(titleKey) > 0;
    const bool hasPath = loadedPaths_.count(pathKey) > 0;
    return (hasTitle && hasPath) || (limits_.keepPaths && hasTitle) || (limits_.keepTitles && hasPath);
}

void AccountMerge::openTitles() {
    // A value that is not text cannot be told apart from one carrying the
    // title, so nothing is written into this key.
    if (!account_.unreadValues.empty()) throw platform::PlatformError(account_.unreadValues.front());
    titles_ = registry_.openForWrite(account_.root.hive, titlesKeyOf(account_.root));
}

void AccountMerge::merge(const std::string& title, const std::string& path, Report& report) {
    const std::string written = rules_.sortKey(path);
    if (passesOver(rules_.sortKey(title), written)) return;
    // A title that would name some other key gets none.
    if (const std::optional<std::string> infobaseKey = infobaseKeyOf(account_.root, title, rules_))
        registry_.openForWrite(account_.root.hive, *infobaseKey);
    if (!titles_) openTitles();

    titles_->writeString(path, title);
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
    sameTitle.push_back(written);
    report.push_back({account_.name, title, path});
}

}  // namespace tilvar
