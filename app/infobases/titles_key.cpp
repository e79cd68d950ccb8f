#include "titles_key.h"

#include <algorithm>
#include <thread>

#include "platform/parallel_runs.h"
#include "platform/registry_read.h"
#include "platform/text.h"

namespace tilvar {

bool titleTooLongForKey(const std::string& title) {
    // Most titles are short enough in bytes to need no counting.
    return title.size() > kKeyNameLimit && platform::toUtf16(title).size() > kKeyNameLimit;
}

std::optional<std::string> infobaseKeyOf(const AccountRoot& root, const std::string& title,
                                         const platform::TextRules& rules) {
    if (title.empty() || title.find('\\') != std::string::npos || rules.equalNoCase(title, "Titles") ||
        titleTooLongForKey(title))
        return std::nullopt;
    return root.key(kInfobaseKeyPrefix + title);
}

TitlesRead readTitles(platform::Registry& registry, const platform::TextRules& rules,
                      const std::optional<AccountRoot>& root, unsigned threads) {
    TitlesRead read;
    if (!root) return read;
    auto key = registry.openForRead(root->hive, titlesKeyOf(*root));
    if (!key) return read;
    struct Row {
        std::string sortKey;
        InfobaseEntry entry;
    };
    if (threads == 0) threads = platform::readerThreads(key->valueCount(), std::thread::hardware_concurrency());
    std::vector<Row> rows;
    {
        std::vector<platform::StringValue> values = platform::readStringValues(*key, threads);
        rows.reserve(values.size());
        for (auto& value : values) {
            if (!value.data) {
                read.errors.push_back(std::move(value.error));
                continue;
            }
            rows.push_back({{}, {std::move(*value.data), std::move(value.name)}});
        }
    }
    // A sort key is a call into the system for each title: shared out too.
    platform::forEachRun(rows.size(), threads, [&](unsigned, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) rows[i].sortKey = rules.sortKey(rows[i].entry.title);
    });
    // Equal titles keep the registry's order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.sortKey < b.sortKey; });
    read.entries.reserve(rows.size());
    for (auto& row : rows) read.entries.push_back(std::move(row.entry));
    return read;
}

}  // namespace tilvar
