#pragma once
#include <string>

#include "platform/text_rules.h"

namespace platform::headless {

// Letter case folded for Latin and Cyrillic, then compared by code point:
// enough of the user's language rules for sorting and look-ups in tests.
class FoldingTextRules : public TextRules {
public:
    static std::string fold(std::string_view text);
    int compareNoCase(std::string_view a, std::string_view b) const override;
    std::string sortKey(std::string_view text) const override;
};

}  // namespace platform::headless
