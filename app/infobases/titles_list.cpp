/*
 * Pairs the data of each value in an account's Titles key with the value's name, as title and
 * path, then sorts the pairs by title; a value that fails to read costs only its own row.
 */
#include "titles_list.h"

#include <algorithm>

#include "platform/error.h"

namespace tilvar {

TitlesRead ReadTitles(platform::Registry& registry, const platform::TextRules& rules,
                      const std::optional<AccountRoot>& root) {
    TitlesRead read;
    if (!root) return read;
    auto key = registry.openForRead(root->hive, root->titlesKey());
    if (!key) return read;
    for (auto& path : key->valueNames()) {
        try {
            // Braces evaluate left to right, so the path names the value to read before it is
            // moved.
            read.entries.push_back({key->readString(path), std::move(path)});
        } catch (const platform::PlatformError& error) {
            read.errors.emplace_back(error.what());
        }
    }
    // Equal titles keep the registry's order.
    std::stable_sort(read.entries.begin(), read.entries.end(),
                     [&](const InfobaseEntry& a, const InfobaseEntry& b) {
                         return rules.compareNoCase(a.Title, b.Title) < 0;
                     });
    return read;
}

}  // namespace tilvar
