#include "titles_key.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <thread>

#include "platform/registry_read.h"
#include "platform/text.h"

namespace tilvar {

bool titleTooLongForKey(const std::string& title) {
    // Most titles are short enough in bytes to need no counting.
    return title.size() > kKeyNameLimit && platform::toUtf16(title).size() > kKeyNameLimit;
}

std::optional<std::string> infobaseKeyOf(const AccountRoot& root, const std::string& title, bool namesTitlesKey) {
    if (namesTitlesKey || title.empty() || title.find('\\') != std::string::npos || titleTooLongForKey(title))
        return std::nullopt;
    return root.key(kInfobaseKeyPrefix + title);
}

std::optional<std::string> infobaseKeyOf(const AccountRoot& root, const std::string& title,
                                         const platform::TextRules& rules) {
    return infobaseKeyOf(root, title, !title.empty() && rules.equalNoCase(title, "Titles"));
}

namespace {

// The table read; with `raw`, every value as stored too, in the key's
// order; with `titleKeys`, the sort key of each row's title, in its order.
TitleTableRead readTable(platform::Registry& registry, const platform::TextRules& rules,
                         const std::optional<AccountRoot>& root, unsigned threads,
                         std::vector<platform::RawValue>* raw, platform::TextTable* titleKeys) {
    TitleTableRead read;
    if (!root) return read;
    auto key = registry.openForRead(root->hive, titlesKeyOf(*root));
    if (!key) return read;
    if (threads == 0) threads = platform::readerThreads(key->valueCount(), std::thread::hardware_concurrency());

    // Each run keeps what its thread read, its texts end to end in buffers
    // of its own.
    struct Run {
        InfobaseTable entries;
        std::vector<std::string> errors;
    };
    std::vector<Run> runs(std::max(threads, 1u));
    // Each run's share of the key is known ahead when it is shared out; its
    // first chunk tells how long its texts are likely to be.
    const std::size_t share = threads > 1 ? key->valueCount() / threads + 1 : 0;
    const auto take = [&](unsigned number, std::vector<platform::StringValue>& chunk) {
        Run& run = runs[number];
        const bool first = run.entries.titles.empty() && run.errors.empty();
        for (platform::StringValue& value : chunk) {
            if (!value.data) {
                run.errors.push_back(std::move(value.error));
                continue;
            }
            run.entries.titles.push_back(*value.data);
            run.entries.paths.push_back(value.name);
        }
        if (first)
            for (platform::TextTable* table : {&run.entries.titles, &run.entries.paths}) table->reserveLike(share);
    };
    unsigned used = 0;
    if (raw) {
        std::vector<std::vector<platform::RawValue>> rawRuns(runs.size());
        used = platform::readRawValueChunks(*key, threads, [&](unsigned number, std::vector<platform::RawValue>& chunk) {
            std::vector<platform::StringValue> strings;
            strings.reserve(chunk.size());
            for (const auto& value : chunk) strings.push_back(platform::stringValueOf(value));
            take(number, strings);
            auto& own = rawRuns[number];
            own.insert(own.end(), std::make_move_iterator(chunk.begin()), std::make_move_iterator(chunk.end()));
        });
        for (unsigned number = 0; number < used; ++number)
            raw->insert(raw->end(), std::make_move_iterator(rawRuns[number].begin()),
                        std::make_move_iterator(rawRuns[number].end()));
    } else {
        used = platform::readStringValueChunks(*key, threads, take);
    }
    key.reset();
    runs.resize(used);

    std::size_t total = 0, titleBytes = 0, pathBytes = 0;
    std::vector<std::size_t> runStarts;  // where each run's rows begin in the key's order
    for (Run& run : runs) {
        runStarts.push_back(total);
        total += run.entries.titles.size();
        titleBytes += run.entries.titles.bytes();
        pathBytes += run.entries.paths.bytes();
        for (std::string& error : run.errors) read.errors.push_back(std::move(error));
    }
    // A sort key is a call into the system for each title, made on this
    // thread alone: under Wine eight threads made 100,000 of them five times
    // slower than one (1.2 s against 0.2). The keys lie end to end in one
    // table, so that the list sorts positions rather than texts; the first
    // keys tell how long the rest are likely to be.
    constexpr std::size_t kSampleKeys = 512;
    platform::TextTable sortKeys;
    for (const Run& run : runs)
        for (std::size_t row = 0; row < run.entries.titles.size(); ++row) {
            sortKeys.push_back(rules.sortKey(run.entries.titles[row]));
            if (sortKeys.size() == kSampleKeys) sortKeys.reserveLike(total);
        }
    // Equal titles keep the registry's order.
    std::vector<std::uint32_t> order(total);
    for (std::uint32_t i = 0; i < total; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return sortKeys[a] < sortKeys[b]; });
    if (titleKeys) {
        titleKeys->reserve(total, sortKeys.bytes());
        for (const std::uint32_t i : order) titleKeys->push_back(sortKeys[i]);
    }
    sortKeys = {};

    read.entries.titles.reserve(total, titleBytes);
    read.entries.paths.reserve(total, pathBytes);
    for (const std::uint32_t i : order) {
        const std::size_t run = static_cast<std::size_t>(
            std::upper_bound(runStarts.begin(), runStarts.end(), std::size_t{i}) - runStarts.begin() - 1);
        const InfobaseTable& from = runs[run].entries;
        read.entries.titles.push_back(from.titles[i - runStarts[run]]);
        read.entries.paths.push_back(from.paths[i - runStarts[run]]);
    }
    return read;
}

}  // namespace

TitleTableRead readTitleTable(platform::Registry& registry, const platform::TextRules& rules,
                              const std::optional<AccountRoot>& root, unsigned threads) {
    return readTable(registry, rules, root, threads, nullptr, nullptr);
}

TitlesRead readTitles(platform::Registry& registry, const platform::TextRules& rules,
                      const std::optional<AccountRoot>& root, unsigned threads, bool keepRaw) {
    TitlesRead read;
    TitleTableRead table = readTable(registry, rules, root, threads, keepRaw ? &read.raw : nullptr, &read.titleKeys);
    read.errors = std::move(table.errors);
    read.entries.reserve(table.entries.titles.size());
    for (std::size_t i = 0; i < table.entries.titles.size(); ++i)
        read.entries.push_back({std::string(table.entries.titles[i]), std::string(table.entries.paths[i])});
    return read;
}

}  // namespace tilvar
