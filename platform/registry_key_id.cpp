/*
 * Turns a registry path into an identity for its key: the hive plus each name's case-folded sort
 * key. Empty names are dropped, so "\A\\B\" and "a\b" match.
 */
#include <algorithm>

#include "platform/registry.h"
#include "platform/text_rules.h"

namespace platform {

KeyId keyIdOf(Hive hive, const std::string& path, const TextRules& rules) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('\\', start), path.size());
        if (slash > start) names.push_back(rules.sortKey(path.substr(start, slash - start)));
        start = slash + 1;
    }
    return {hive, std::move(names)};
}

}  // namespace platform
