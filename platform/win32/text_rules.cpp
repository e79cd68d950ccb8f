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

    std::string sortKey(std::string_view text) const override {
        // The platform's sort keys order exactly as CompareStringEx with the same flags.
        const std::wstring wide = widen(text);
        const int length = static_cast<int>(wide.size());
        const int size = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, wide.data(),
                                       length, nullptr, 0, nullptr, nullptr, 0);
        std::string key(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
        if (size <= 0 ||
            LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, wide.data(), length,
                          reinterpret_cast<LPWSTR>(key.data()), size, nullptr, nullptr, 0) == 0)
            return narrow(wide);  // refused: the exact order of the characters
        return key;
    }
};

}  // namespace

std::unique_ptr<TextRules> makeTextRules() { return std::make_unique<Win32TextRules>(); }

}  // namespace platform::win32
