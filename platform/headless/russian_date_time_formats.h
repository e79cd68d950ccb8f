#pragma once
#include <cstdio>
#include <string>

#include "platform/date_time.h"

namespace platform::headless {

// The formats of Russian settings: short date "dd.MM.yyyy", long time "H:mm:ss".
class RussianDateTimeFormats : public DateTimeFormats {
public:
    std::string shortDate(const CivilTime& time) override {
        char text[32];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", time.day, time.month, time.year);
        return text;
    }
    std::string longTime(const CivilTime& time) override {
        char text[32];
        std::snprintf(text, sizeof text, "%d:%02d:%02d", time.hour, time.minute, time.second);
        return text;
    }
};

}  // namespace platform::headless
