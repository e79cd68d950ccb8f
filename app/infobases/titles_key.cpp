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

    // A sort key is a call into the system for each title, made on this
    // thread alone: under Wine eight threads made 100,000 of them five times
    // slower than one (1.2 s against 0.2). The keys lie end to end in one
    // buffer, so that a list of 100,000 holds no key apart and sorts
    // positions rather than texts.
    std::string keyBytes;
    keyBytes.reserve(strings.size() * 64);
    std::vector<std::size_t> keyEnds;  // where each key ends in `keyBytes`
    keyEnds.reserve(strings.size());
    for (const std::uint32_t i : strings) {
        keyBytes += rules.sortKey(*values[i].data);
        keyEnds.push_back(keyBytes.size());
    }
    std::vector<std::string_view> sortKeys(strings.size());
    for (std::size_t i = 0, from = 0; i < keyEnds.size(); from = keyEnds[i++])
        sortKeys[i] = std::string_view(keyBytes).substr(from, keyEnds[i] - from);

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
