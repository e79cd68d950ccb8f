/*
 * Converts between calendar fields and the packed 32-bit DOS stamp by shifts and masks.
 */
#include "date_time.h"

namespace platform {

CivilTime fromDosDateTime(std::uint32_t stamp) {
    const std::uint32_t date = stamp >> 16, time = stamp & 0xFFFF;
    // Fields are not checked here: stamp 0 gives month 0 and day 0 of 1980.
    return {static_cast<int>(1980 + (date >> 9)), static_cast<int>((date >> 5) & 0x0F), static_cast<int>(date & 0x1F),
            static_cast<int>(time >> 11),         static_cast<int>((time >> 5) & 0x3F), static_cast<int>(2 * (time & 0x1F))};
}

std::optional<std::uint32_t> toDosDateTime(const CivilTime& time) {
    // Seven bits of year reach 1980 + 127 = 2107. The day is held to 31 whatever the month.
    const bool fits = time.year >= 1980 && time.year <= 2107 && time.month >= 1 && time.month <= 12 && time.day >= 1 &&
                      time.day <= 31 && time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 &&
                      time.second >= 0 && time.second <= 59;
    if (!fits) return std::nullopt;
    const auto date = static_cast<std::uint32_t>((time.year - 1980) << 9 | time.month << 5 | time.day);
    // 13:45:31 packs to 0x6DAF and unpacks as 13:45:30.
    const auto clock = static_cast<std::uint32_t>(time.hour << 11 | time.minute << 5 | time.second / 2);
    return date << 16 | clock;
}

}  // namespace platform
