#include "platform/text.h"
#include "platform/win32/backends.h"

#include <windows.h>

namespace platform::win32 {

namespace {

class Win32TextRules : public TextRules {
public:
    int compareNoCase(std::string_view a, std::string_view b) const override {
        const std::wstring left = widen(a);
        const std::wstring right = widen(b);
        const int result = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, left.data(),
                                           static_cast<int>(left.size()), right.data(),
                                           static_cast<int>(right.size()), nullptr, nullptr, 0);
        // CSTR_LESS_THAN, CSTR_EQUAL, CSTR_GREATER_THAN are 1, 2, 3; 0 is a refusal,
        // which leaves the exact order of the characters.
        if (result == 0) return left < right ? -1 : left == right ? 0 : 1;
        return result - CSTR_EQUAL;
    }
};

}  // namespace

std::unique_ptr<TextRules> makeTextRules() { return std::make_unique<Win32TextRules>(); }

}  // namespace platform::win32
