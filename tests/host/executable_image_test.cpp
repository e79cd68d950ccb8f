/*
 * Checks the build time and product version read back from the program's own executables, and the
 * packed DOS format that holds the build time. OwnExecutable loads a built program into memory
 * before each of its tests, which run on both the 64-bit and the 32-bit build, so both must be
 * built beforehand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/shell/about_window.h"
#include "platform/date_time.h"
#include "platform/executable_image.h"
#include "platform/headless/russian_date_time_formats.h"

namespace {

// A file that cannot be opened gives an empty string, not an error; the size check in SetUp
// catches that.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// "1.0" of the product version "1.0.0".
std::string majorAndMinor() {
    const std::string version = TILVAR_VERSION;
    return version.substr(0, version.find('.', version.find('.') + 1));
}

// Our own programs as both builds made them: 64-bit and 32-bit headers.
class OwnExecutable : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        path_ = std::string(GetParam()) + "/Tilvar.exe";
        image = fileBytes(path_);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded image.
        ASSERT_GT(image.size(), 4096u) << path_ << " is missing: build the Windows presets first (scripts/build.sh)";
    }
    std::string image;

private:
    std::string path_;
};

TEST_P(OwnExecutable, CarriesTheBuildTimeTheBuildWrote) {
    const auto stamp = platform::buildStamp(image);
    ASSERT_TRUE(stamp);
    // Zero, or any value that is no DOS date-time, comes back otherwise.
    const platform::CivilTime built = platform::fromDosDateTime(*stamp);
    EXPECT_EQ(platform::toDosDateTime(built), stamp);
    EXPECT_GE(built.year, 1980);
}

TEST_P(OwnExecutable, CarriesTheProductVersion) {
    const auto version = platform::productVersion(image);
    ASSERT_TRUE(version);
    // The major version is in the high 16 bits, the minor in the low: 0x00010000 reads as 1.0.
    EXPECT_EQ(std::to_string(*version >> 16) + "." + std::to_string(*version & 0xFFFF), majorAndMinor());
    platform::headless::RussianDateTimeFormats russian;
    EXPECT_EQ(tilvar::versionLineOf(image, russian).rfind("Версия " + majorAndMinor() + " от ", 0), 0u);
}

TEST_P(OwnExecutable, CutShortItTellsNothing) {
    // A cut at stampAt + 2 falls inside the four-byte stamp, and the half that is left must not
    // pass for a value.
    const std::size_t stampAt = *platform::buildStampOffset(image);
    // In the DOS header, the PE headers, the section table, the resource directory.
    for (const std::size_t size : {std::size_t{30}, std::size_t{0x90}, std::size_t{0x200}, stampAt + 2}) {
        const std::string_view cut(image.data(), size);
        EXPECT_FALSE(platform::buildStamp(cut)) << size;
        EXPECT_FALSE(platform::productVersion(cut)) << size;
    }
    EXPECT_FALSE(platform::buildStamp(std::string_view("MZ plain text, no executable")));
}

INSTANTIATE_TEST_SUITE_P(Builds, OwnExecutable, ::testing::Values(TILVAR_WINDOWS_BIN, TILVAR_WINDOWS_X86_BIN));

TEST(DosDateTime, HoldsDatesFrom1980To2107InTwoSecondSteps) {
    // The high half, 0x3B18, is the date: 29 years after 1980, month 8, day 24. The low half,
    // 0x7426, is hour 14, minute 33 and 6 steps of two seconds. Second 13 also makes 6 steps, so
    // it packs to the same number.
    const platform::CivilTime afternoon{2009, 8, 24, 14, 33, 12};
    EXPECT_EQ(platform::toDosDateTime(afternoon), 0x3B187426u);
    EXPECT_EQ(platform::fromDosDateTime(0x3B187426), afternoon);
    EXPECT_EQ(platform::toDosDateTime({2009, 8, 24, 14, 33, 13}), 0x3B187426u);
    EXPECT_EQ(platform::fromDosDateTime(0x3B180000), (platform::CivilTime{2009, 8, 24, 0, 0, 0}));
    for (const platform::CivilTime& outside :
         {platform::CivilTime{1979, 12, 31, 23, 59, 58}, platform::CivilTime{2108, 1, 1, 0, 0, 0},
          platform::CivilTime{2009, 13, 1, 0, 0, 0}, platform::CivilTime{2009, 8, 24, 24, 0, 0}})
        EXPECT_FALSE(platform::toDosDateTime(outside)) << outside.year << "-" << outside.month;
}

}  // namespace
