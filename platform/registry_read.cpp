#include "platform/registry_read.h"

#include <algorithm>
#include <iterator>

#include "platform/parallel_runs.h"
#include "platform/text.h"

namespace platform {

namespace {

// Starting a thread costs about as much as reading a few dozen values; under
// Wine 1,000 values read four times as fast on four threads as on one.
constexpr std::size_t kValuesPerThread = 250;
// Past this the registry, not the threads, sets the pace: under Wine 16
// threads read no faster than 8.
constexpr unsigned kMostThreads = 8;
// Values read in one call when handed out in chunks: few enough to hold
// little at a time, many enough that each call's own cost does not count.
constexpr std::size_t kChunkValues = 512;

}  // namespace

unsigned readerThreads(std::size_t values, unsigned processors) {
    const std::size_t byValues = values / kValuesPerThread;
    return static_cast<unsigned>(std::clamp<std::size_t>(std::min<std::size_t>(byValues, processors), 1, kMostThreads));
}

namespace {

// Values (or names) read by position through `readAt`, handed to `take` a
// chunk at a time on the thread that read them, as readStringValueChunks
// tells; `count` is how many there are, asked only when shared out.
template <typename Value, typename Count, typename ReadAt, typename Take>
unsigned readInChunks(unsigned threads, Count countAll, ReadAt readAt, Take take) {
    const std::size_t count = threads > 1 ? countAll() : 0;
    const unsigned runs = static_cast<unsigned>(std::clamp<std::size_t>(count, 1, std::max(threads, 1u)));
    forEachRun(count, runs, [&](unsigned run, std::size_t first, std::size_t end) {
        // The last run goes on to the key's end, taking values added
        // meanwhile as one pass would.
        const bool last = run + 1 == runs;
        for (std::size_t at = first; last || at < end;) {
            const std::size_t wanted = last ? kChunkValues : std::min(kChunkValues, end - at);
            std::vector<Value> chunk = readAt(at, wanted);
            const std::size_t got = chunk.size();
            if (got > 0) take(run, chunk);
            if (got < wanted) break;
            at += got;
        }
    });
    return runs;
}

// The same, joined up in the key's order.
template <typename Value, typename Count, typename ReadAt>
std::vector<Value> readJoined(unsigned threads, Count countAll, ReadAt readAt) {
    std::vector<std::vector<Value>> runs(std::max(threads, 1u));
    const unsigned used = readInChunks<Value>(threads, countAll, readAt, [&](unsigned run, std::vector<Value>& chunk) {
        runs[run].insert(runs[run].end(), std::make_move_iterator(chunk.begin()), std::make_move_iterator(chunk.end()));
    });
    std::size_t total = 0;
    for (unsigned run = 0; run < used; ++run) total += runs[run].size();
    std::vector<Value> values = std::move(runs[0]);
    values.reserve(total);
    for (unsigned run = 1; run < used; ++run) {
        values.insert(values.end(), std::make_move_iterator(runs[run].begin()), std::make_move_iterator(runs[run].end()));
        runs[run] = {};
    }
    return values;
}

}  // namespace

unsigned readStringValueChunks(RegistryKey& key, unsigned threads, const StringValueChunk& take) {
    return readInChunks<StringValue>(
        threads, [&] { return key.valueCount(); },
        [&](std::size_t first, std::size_t count) { return key.stringValuesAt(first, count); }, take);
}

unsigned readRawValueChunks(RegistryKey& key, unsigned threads, const RawValueChunk& take) {
    return readInChunks<RawValue>(
        threads, [&] { return key.valueCount(); },
        [&](std::size_t first, std::size_t count) { return key.rawValuesAt(first, count); }, take);
}

std::vector<StringValue> readStringValues(RegistryKey& key, unsigned threads) {
    return readJoined<StringValue>(
        threads, [&] { return key.valueCount(); },
        [&](std::size_t first, std::size_t count) { return key.stringValuesAt(first, count); });
}

std::vector<RawValue> readRawValues(RegistryKey& key, unsigned threads) {
    return readJoined<RawValue>(
        threads, [&] { return key.valueCount(); },
        [&](std::size_t first, std::size_t count) { return key.rawValuesAt(first, count); });
}

std::vector<std::string> readSubkeyNames(RegistryKey& key, unsigned threads) {
    return readJoined<std::string>(
        threads, [&] { return key.subkeyCount(); },
        [&](std::size_t first, std::size_t count) { return key.subkeyNamesAt(first, count); });
}

template <typename Item>
static std::vector<Item> slice(std::vector<Item> items, std::size_t first, std::size_t count) {
    if (first >= items.size()) return {};
    const auto begin = items.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = count >= items.size() - first ? items.end() : begin + static_cast<std::ptrdiff_t>(count);
    return {std::make_move_iterator(begin), std::make_move_iterator(end)};
}

// A backend that cannot read by position reads everything and keeps the part.
std::vector<RawValue> RegistryKey::rawValuesAt(std::size_t first, std::size_t count) {
    return slice(rawValues(), first, count);
}

std::vector<std::string> RegistryKey::subkeyNamesAt(std::size_t first, std::size_t count) {
    return slice(subkeyNames(), first, count);
}

StringValue stringValueOf(const RawValue& value) {
    std::optional<std::string> data = stringDataOf(value);
    if (data) return {value.name, std::move(data), {}};
    return {value.name, std::nullopt, "Неверный тип данных значения \"" + value.name + "\""};
}

std::optional<std::string> stringDataOf(const RawValue& value) {
    if (value.type != kStringValue && value.type != kExpandStringValue) return std::nullopt;
    std::u16string units;
    units.reserve(value.bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < value.bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(value.bytes[i]) |
                                                static_cast<unsigned char>(value.bytes[i + 1]) << 8);
        if (unit == u'\0') break;
        units.push_back(unit);
    }
    return fromUtf16(units);
}

}  // namespace platform
