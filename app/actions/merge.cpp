#include "merge.h"

#include <algorithm>

#include "platform/error.h"

namespace tilvar {

AccountMerge::AccountMerge(const platform::TextRules& rules, const AccountTarget& account, MergeLimits limits)
    : registry_(account.registry), rules_(rules), account_(account), limits_(limits) {
    for (const auto& entry : account.entries) {
        loadedTitles_.insert(rules.sortKey(entry.title));
        loadedPaths_.insert(rules.sortKey(entry.path));
    }
}

AccountMerge::~AccountMerge() = default;

bool AccountMerge::passesOver(const std::string& title, const std::string& path) const {
    const bool hasTitle = loadedTitles_.count(rules_.sortKey(title)) > 0;
    const bool hasPath = loadedPaths_.count(rules_.sortKey(path)) > 0;
    return (hasTitle && hasPath) || (limits_.keepPaths && hasTitle) || (limits_.keepTitles && hasPath);
}

void AccountMerge::openTitles() {
    titles_ = registry_.openForWrite(account_.root.hive, titlesKeyOf(account_.root));
    for (auto& value : titles_->stringValues()) {
        // A value that is not text cannot be told apart from one carrying
        // the title, so nothing is written into this key.
        if (!value.data) throw platform::PlatformError(value.error);
        const std::string key = rules_.sortKey(value.name);
        namesByTitle_[*value.data].push_back(key);
        valuesByName_[key] = {std::move(value.name), std::move(*value.data)};
    }
}

void AccountMerge::merge(const std::string& title, const std::string& path, Report& report) {
    if (passesOver(title, path)) return;
    // A title that would name some other key gets none.
    if (const std::optional<std::string> infobaseKey = infobaseKeyOf(account_.root, title, rules_))
        registry_.openForWrite(account_.root.hive, *infobaseKey);
    if (!titles_) openTitles();

    titles_->writeString(path, title);
    const std::string written = rules_.sortKey(path);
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
