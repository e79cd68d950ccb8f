#pragma once
#include <string_view>

namespace platform {

// "Without regard to letter case, by the rules of the user's language".
// Sorting, look-ups by title, path or account name all go through here.
class TextRules {
public:
    virtual ~TextRules() = default;
    // <0, 0, >0 like strcmp, ignoring letter case.
    virtual int compareNoCase(std::string_view a, std::string_view b) const = 0;
    bool equalNoCase(std::string_view a, std::string_view b) const { return compareNoCase(a, b) == 0; }
    // Bytes that order as compareNoCase orders the texts, for sorting many;
    // may be asked from several threads at once.
    virtual std::string sortKey(std::string_view text) const = 0;
};

}  // namespace platform
