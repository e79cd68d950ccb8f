#include "titles_key.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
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
                      const std::optional<AccountRoot>& root, unsigned threads, bool keepRaw) {
    TitlesRead read;
    if (!root) return read;
    auto key = registry.openForRead(root->hive, titlesKeyOf(*root));
    if (!key) return read;
    if (threads == 0) threads = platform::readerThreads(key->valueCount(), std::thread::hardware_concurrency());
    std::vector<platform::StringValue> values;
    if (keepRaw) {
        read.raw = platform::readRawValues(*key, threads);
        values.reserve(read.raw.size());
        for (const auto& value : read.raw) values.push_back(platform::stringValueOf(value));
    } else {
        values = platform::readStringValues(*key, threads);
    }
    key.reset();
    std::vector<std::uint32_t> strings;  // positions in `values` of the string values, in the key's order
    strings.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].data)
            strings.push_back(static_cast<std::uint32_t>(i));
        else
            read.errors.push_back(std::move(values[i].error));
    }

    // A sort key is a call into the system for each title: shared out too,
    // each run's keys end to end in one buffer of its own, so that a list of
    // 100,000 holds no key apart and sorts positions rather than texts.
    struct Keys {
        std::string bytes;
        std::vector<std::size_t> ends;  // where each key of the run ends in `bytes`
    };
    const unsigned runs = static_cast<unsigned>(std::clamp<std::size_t>(strings.size(), 1, std::max(threads, 1u)));
    std::vector<Keys> keys(runs);
    std::vector<std::size_t> runStarts(runs + 1, strings.size());
    platform::forEachRun(strings.size(), runs, [&](unsigned run, std::size_t first, std::size_t end) {
        runStarts[run] = first;
        Keys& own = keys[run];
        own.ends.reserve(end - first);
        own.bytes.reserve((end - first) * 64);
        for (std::size_t i = first; i < end; ++i) {
            own.bytes += rules.sortKey(*values[strings[i]].data);
            own.ends.push_back(own.bytes.size());
        }
    });
    std::vector<std::string_view> sortKeys(strings.size());
    for (unsigned run = 0; run < runs; ++run) {
        std::size_t from = 0;
        for (std::size_t i = 0; i < keys[run].ends.size(); ++i) {
            const std::size_t to = keys[run].ends[i];
            sortKeys[runStarts[run] + i] = std::string_view(keys[run].bytes).substr(from, to - from);
            from = to;
        }
    }

    std::vector<std::uint32_t> order(strings.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // Equal titles keep the registry's order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return sortKeys[a] < sortKeys[b]; });
    read.entries.reserve(order.size());
    for (const std::uint32_t i : order) {
        platform::StringValue& value = values[strings[i]];
        read.entries.push_back({std::move(*value.data), std::move(value.name)});
    }
    return read;
}

}  // namespace tilvar
