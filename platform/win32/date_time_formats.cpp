/*
 * Turns a civil time into text in the user's regional formats, the date and the time of day
 * separately. Both methods fill a SYSTEMTIME, let Windows format it into a stack buffer and narrow
 * the result; a value Windows refuses, such as month 13, comes back as an empty string.
 */
#include "platform/text.h"
#include "platform/win32/backends.h"

#include <windows.h>

namespace platform::win32 {

namespace {

// The weekday stays 0, as GetDateFormatEx ignores that field and works the day out from the date.
SYSTEMTIME systemTime(const CivilTime& time) {
    SYSTEMTIME result{};
    result.wYear = static_cast<WORD>(time.year);
    result.wMonth = static_cast<WORD>(time.month);
    result.wDay = static_cast<WORD>(time.day);
    result.wHour = static_cast<WORD>(time.hour);
    result.wMinute = static_cast<WORD>(time.minute);
    result.wSecond = static_cast<WORD>(time.second);
    return result;
}

// The user's own formats, also where they differ from their locale's.
class Win32DateTimeFormats : public DateTimeFormats {
public:
    std::string shortDate(const CivilTime& time) override {
        const SYSTEMTIME date = systemTime(time);
        wchar_t text[128];
        const int length = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 128, nullptr);
        // The returned length counts the terminating NUL: 11 for "05.03.2024" leaves 10
        // characters.
        return length > 0 ? narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1))) : std::string();
    }

    std::string longTime(const CivilTime& time) override {
        const SYSTEMTIME clock = systemTime(time);
        wchar_t text[128];
        // Without flags the user's long time pattern applies, seconds included where it has them.
        const int length = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &clock, nullptr, text, 128);
        return length > 0 ? narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1))) : std::string();
    }
};

}  // namespace

std::unique_ptr<DateTimeFormats> makeDateTimeFormats() { return std::make_unique<Win32DateTimeFormats>(); }

}  // namespace platform::win32
