#include "platform/registry_read.h"

#include <algorithm>
#include <iterator>
#include <limits>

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

}  // namespace

unsigned readerThreads(std::size_t values, unsigned processors) {
    const std::size_t byValues = values / kValuesPerThread;
    return static_cast<unsigned>(std::clamp<std::size_t>(std::min<std::size_t>(byValues, processors), 1, kMostThreads));
}

namespace {

// The key's values read by up to `threads` threads that each take one run
// of positions through `readAt`, merged back in the key's own order.
template <typename Value, typename Count, typename ReadAll, typename ReadAt>
std::vector<Value> readShared(unsigned threads, Count countAll, ReadAll readAll, ReadAt readAt) {
    if (threads <= 1) return readAll();
    const std::size_t count = countAll();
    threads = static_cast<unsigned>(std::clamp<std::size_t>(count, 1, threads));
    if (threads == 1) return readAll();

    std::vector<std::vector<Value>> runs(threads);
    forEachRun(count, threads, [&](unsigned run, std::size_t first, std::size_t end) {
        // The last run goes on to the key's end, taking values added
        // meanwhile as one pass would.
        const bool last = run + 1 == threads;
        runs[run] = readAt(first, last ? std::numeric_limits<std::size_t>::max() : end - first);
    });
    std::vector<Value> values = std::move(runs[0]);
    for (unsigned run = 1; run < threads; ++run) {
        values.insert(values.end(), std::make_move_iterator(runs[run].begin()), std::make_move_iterator(runs[run].end()));
        runs[run] = {};
    }
    return values;
}

}  // namespace

std::vector<StringValue> readStringValues(RegistryKey& key, unsigned threads) {
    return readShared<StringValue>(
        threads, [&] { return key.valueCount(); }, [&] { return key.stringValues(); },
        [&](std::size_t first, std::size_t count) { return key.stringValuesAt(first, count); });
}

std::vector<RawValue> readRawValues(RegistryKey& key, unsigned threads) {
    return readShared<RawValue>(
        threads, [&] { return key.valueCount(); }, [&] { return key.rawValues(); },
        [&](std::size_t first, std::size_t count) { return key.rawValuesAt(first, count); });
}

std::vector<std::string> readSubkeyNames(RegistryKey& key, unsigned threads) {
    return readShared<std::string>(
        threads, [&] { return key.subkeyCount(); }, [&] { return key.subkeyNames(); },
        [&](std::size_t first, std::size_t count) { return key.subkeyNamesAt(first, count); });
}

namespace {

template <typename Item>
std::vector<Item> slice(std::vector<Item> items, std::size_t first, std::size_t count) {
    if (first >= items.size()) return {};
    const auto begin = items.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = count >= items.size() - first ? items.end() : begin + static_cast<std::ptrdiff_t>(count);
    return {std::make_move_iterator(begin), std::make_move_iterator(end)};
}

}  // namespace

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
