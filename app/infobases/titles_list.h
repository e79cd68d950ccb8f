#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/infobases/account_root.h"
#include "platform/registry.h"
#include "platform/text_rules.h"

namespace tilvar {

struct InfobaseEntry {
    std::string Title;  // the value's data
    std::string Path;   // the value's name
};

struct TitlesRead {
    std::vector<InfobaseEntry> entries;  // sorted by title, letter case aside
    std::vector<std::string> errors;     // the platform's words for values that could not be read
};

// The account's Titles key, sorted for display. A missing key (or a hive
// that is not loaded) reads as an empty list; a value that is not a string
// is left out and named in `errors`, so rows and paths stay parallel.
TitlesRead ReadTitles(platform::Registry& registry, const platform::TextRules& rules,
                      const std::optional<AccountRoot>& root);

}  // namespace tilvar
