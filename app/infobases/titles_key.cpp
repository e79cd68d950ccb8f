#include "titles_key.h"

#include <algorithm>


namespace tilvar {

std::optional<std::string> infobaseKeyOf(const AccountRoot& root, const std::string& title,
                                         const platform::TextRules& rules) {
    if (title.empty() || title.find('\\') != std::string::npos || rules.equalNoCase(title, "Titles"))
        return std::nullopt;
    return root.key(kInfobaseKeyPrefix + title);
}

TitlesRead readTitles(platform::Registry& registry, const platform::TextRules& rules,
                      const std::optional<AccountRoot>& root) {
    TitlesRead read;
    if (!root) return read;
    auto key = registry.openForRead(root->hive, titlesKeyOf(*root));
    if (!key) return read;
    struct Row {
        std::string sortKey;
        InfobaseEntry entry;
    };
    std::vector<Row> rows;
    for (auto& value : key->stringValues()) {
        if (!value.data) {
            read.errors.push_back(std::move(value.error));
            continue;
        }
        rows.push_back({rules.sortKey(*value.data), {std::move(*value.data), std::move(value.name)}});
    }
    // Equal titles keep the registry's order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.sortKey < b.sortKey; });
    read.entries.reserve(rows.size());
    for (auto& row : rows) read.entries.push_back(std::move(row.entry));
    return read;
}

}  // namespace tilvar
