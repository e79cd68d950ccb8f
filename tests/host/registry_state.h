#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/memory_registry.h"

namespace tilvar::testing {

// Every key of the tree with its values (name, type, data), values sorted,
// for comparing registries whole.
inline std::string flattened(const platform::headless::MemoryRegistry::Tree& tree) {
    std::string text;
    for (const auto& [path, key] : tree) {
        text += "[" + path + "]\n";
        std::vector<std::string> values;
        for (const auto& value : key.values)
            values.push_back(value.name + "|" + std::to_string(static_cast<int>(value.type)) + "|" + value.data);
        std::sort(values.begin(), values.end());
        for (const auto& value : values) text += value + "\n";
    }
    return text;
}

}  // namespace tilvar::testing
