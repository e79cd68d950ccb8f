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
        const auto map = [&](void* key, int size) {
            return LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, wide.data(), length,
                                 static_cast<LPWSTR>(key), size, nullptr, nullptr, 0);
        };
        // One call for a title of usual length: the key of most texts fits
        // the buffer, and only a longer one asks for its size first.
        char buffer[512];
        int size = map(buffer, sizeof buffer);
        if (size > 0) return std::string(buffer, static_cast<std::size_t>(size));
        if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && (size = map(nullptr, 0)) > 0) {
            std::string key(static_cast<std::size_t>(size), '\0');
            if (map(key.data(), size) > 0) return key;
        }
        return narrow(wide);  // refused: the exact order of the characters
    }
};

}  // namespace

std::unique_ptr<TextRules> makeTextRules() { return std::make_unique<Win32TextRules>(); }

}  // namespace platform::win32
