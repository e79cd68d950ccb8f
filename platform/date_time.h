#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A date and time of day as a calendar shows it, with no time zone.
struct CivilTime {
    int year = 0, month = 0, day = 0;  // month and day from 1
    int hour = 0, minute = 0, second = 0;
    bool operator==(const CivilTime&) const = default;
};

// The DOS date-time form: the date in the high 16 bits (year - 1980, month,
// day), the time in the low 16 (hour, minute, seconds / 2).
CivilTime fromDosDateTime(std::uint32_t stamp);
// Nothing for a time the form cannot hold (before 1980, after 2107, or a
// field out of range); odd seconds are rounded down.
std::optional<std::uint32_t> toDosDateTime(const CivilTime& time);

// Dates and times as the user's settings write them.
class DateTimeFormats {
public:
    virtual ~DateTimeFormats() = default;
    // Empty when the platform cannot write this date or time.
    virtual std::string shortDate(const CivilTime& time) = 0;
    virtual std::string longTime(const CivilTime& time) = 0;
};

}  // namespace platform
