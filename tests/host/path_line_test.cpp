/*
 * Checks how a path is shortened to fit a width, using a measuring function passed in by the
 * caller. Folders nearest the drive go first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/infobases/path_line.h"
#include "platform/text.h"

namespace {

int chars(std::string_view text) { return static_cast<int>(platform::decodeUtf8(text).size()); }

// Dots weigh nothing here, so every step of the shortening has a width of its own.
int dotless(std::string_view text) { return chars(text) - static_cast<int>(std::count(text.begin(), text.end(), '.')); }

TEST(PathLine, FoldersGiveWayOneByOneThenDriveThenFolderPart) {
    const std::string path = "C:\\1C\\Bases\\Buh\\";
    // By dotless the full path is 16 wide and the forms after it are 14, 8, 4, 1 and 0. At width
    // 13 the form of 14 no longer fits, so the one of 8 is taken.
    const std::vector<std::pair<int, std::string>> cases = {
        {16, "C:\\1C\\Bases\\Buh\\"}, {15, "C:\\...\\Bases\\Buh\\"}, {14, "C:\\...\\Bases\\Buh\\"},
        {13, "C:\\...\\Buh\\"},        {8, "C:\\...\\Buh\\"},          {7, "C:\\...\\"},
        {4, "C:\\...\\"},                {3, "...\\"},                      {1, "...\\"},
        {0, ""},
    };
    for (const auto& [width, expected] : cases) EXPECT_EQ(tilvar::shortenPath(path, width, dotless), expected) << width;
}

TEST(PathLine, TheNameStaysWhenEverythingElseIsGone) {
    EXPECT_EQ(tilvar::shortenPath("D:\\a\\b\\base.dbf", 4, chars), "base.dbf");
    // Keeping the last folder would need 13 characters, one too many, so it goes as well.
    EXPECT_EQ(tilvar::shortenPath("D:\\Бухгалтерия\\Архив\\", 12, chars), "D:\\...\\");
}

TEST(PathLine, NetworkPathsLoseTheirLeadingParts) {
    EXPECT_EQ(tilvar::shortenPath("\\\\srv\\share\\1C\\Buh\\", 14, chars), "\\...\\1C\\Buh\\");
}

}  // namespace
