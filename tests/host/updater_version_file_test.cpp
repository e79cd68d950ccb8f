/*
 * Tests the helpers beneath the updater's start-up: splitting a version file into version and news
 * while decoding Windows-1251, matching names against masks, and emptying a folder by mask. They
 * work on plain strings and a file tree in memory, without window or network.
 */
#include <gtest/gtest.h>

#include "platform/headless/memory_file_tree.h"
#include "updater/update_folder.h"
#include "updater/version_file.h"

namespace tilvar::updater {
namespace {

TEST(VersionFile, FirstLineIsTheVersionTheRestTheNews) {
    // "Новое" and "Исправлено" in Windows-1251, lines ending either way.
    const std::string bytes = "1.6\r\n\xcd\xee\xe2\xee\xe5\n\n\xc8\xf1\xef\xf0\xe0\xe2\xeb\xe5\xed\xee";
    const VersionFile file = readVersionFile(bytes);
    EXPECT_EQ(file.version, "1.6");
    // An empty line between news is kept, but the line end after the version does not open one:
    // "2.0\n" has no news.
    EXPECT_EQ(file.news, (std::vector<std::string>{"Новое", "", "Исправлено"}));
    EXPECT_EQ(readVersionFile("").version, "");
    EXPECT_TRUE(readVersionFile("2.0\n").news.empty());
}

TEST(Mask, MatchesLikeTheFileSystemsWildcards) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // "*.*" asks for a real dot, so README does not match. Letter case is ignored for Cyrillic
    // too, "?" takes exactly one character, and a "[" that is never closed stands for itself.
    const Case cases[] = {
        {"Tilvar.exe", "*.*", true},   {"README", "*.*", false},     {".hidden", "*.*", true},
        {"TILVAR.EXE", "*.exe", true}, {"Файл.TXT", "файл.txt", true}, {"a.b", "?.?", true},
        {"ab.c", "?.c", false},        {"x1.log", "x[0-9].log", true}, {"xa.log", "x[0-9].log", false},
        {"b.txt", "[abc].txt", true},  {"[a.txt", "[a.txt", true},     {"abc", "a*c*", true},
        {"", "*", true},               {"name.zip", "*.zip*", true},   {"a.zip.bak", "*.zip", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

TEST(DeleteFiles, StopsAtTheFirstFailure) {
    platform::headless::MemoryFileTree files;
    files.put("C:\\U\\a.txt");
    files.put("C:\\U\\sub\\b.txt");
    files.put("C:\\U\\sub\\keep");
    // b.txt matches and goes; "keep" has no dot and stays, so the folder holding it cannot be
    // removed.
    EXPECT_FALSE(deleteFiles(files, "C:\\U\\", "*.*", true)) << "sub keeps a file, so it cannot go";
    EXPECT_FALSE(files.fileExists("C:\\U\\sub\\b.txt"));
    EXPECT_TRUE(files.folderExists("C:\\U\\sub"));

    files.removeFile("C:\\U\\sub\\keep");
    files.put("C:\\U\\c.txt");
    EXPECT_TRUE(deleteFiles(files, "C:\\U\\", "*.*", false));
    EXPECT_TRUE(files.folderExists("C:\\U\\sub")) << "without recursing, sub-folders are passed over";
    EXPECT_TRUE(deleteFiles(files, "C:\\U\\", "*.*", true));
    EXPECT_EQ(files.list("C:\\U")->size(), 0u);
}

}  // namespace
}  // namespace tilvar::updater
