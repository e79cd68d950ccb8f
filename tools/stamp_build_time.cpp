// stamp_build_time EXE: writes the build time into the time stamp of the
// executable's top resource directory, which the linker leaves at zero, so
// that the program can tell when it was built. The time is SOURCE_DATE_EPOCH
// when that is set (reproducible builds), else now; in UTC either way, so
// the same sources give the same stamp on any machine.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/date_time.h"
#include "platform/executable_image.h"

namespace {

std::chrono::sys_seconds buildTime() {
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        if (*end == '\0') return std::chrono::sys_seconds{std::chrono::seconds{seconds}};
        std::cerr << "stamp_build_time: SOURCE_DATE_EPOCH is not a number of seconds; using the current time\n";
    }
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

platform::CivilTime civil(std::chrono::sys_seconds time) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{time - day};
    return {static_cast<int>(date.year()),          static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count())};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: stamp_build_time EXE\n";
        return 2;
    }
    std::fstream file(argv[1], std::ios::in | std::ios::out | std::ios::binary);
    const std::string image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto offset = platform::buildStampOffset(image);
    if (!file || !offset) {
        std::cerr << "stamp_build_time: " << argv[1] << " is not an executable with resources\n";
        return 1;
    }
    const auto stamp = platform::toDosDateTime(civil(buildTime()));
    if (!stamp) {
        std::cerr << "stamp_build_time: the build time does not fit the DOS date-time form\n";
        return 1;
    }
    const char bytes[4] = {static_cast<char>(*stamp), static_cast<char>(*stamp >> 8), static_cast<char>(*stamp >> 16),
                           static_cast<char>(*stamp >> 24)};
    file.clear();
    file.seekp(static_cast<std::streamoff>(*offset));
    file.write(bytes, sizeof bytes);
    file.flush();
    if (!file) {
        std::cerr << "stamp_build_time: writing " << argv[1] << " failed\n";
        return 1;
    }
    return 0;
}
