/*
 * Feeds ListFile whole files as bytes and checks the path and title pairs it yields, or the line
 * and reason with which it refuses them. A list file is a run of sections, each a "*name" header
 * followed by alternating path and title lines, and the account names passed in decide when a
 * starred line in a title's place is really a header. ListFileWriter is checked against the same
 * reader by a round trip through a memory store. entryFault() is held to matching rules for an
 * entry that is typed in rather than read.
 */
#include <gtest/gtest.h>

#include "app/actions/list_file.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/headless/memory_file_store.h"
#include "platform/text.h"

namespace {

using namespace tilvar;
using Pairs = std::vector<std::pair<std::string, std::string>>;  // path, title

const platform::headless::FoldingTextRules kRules;
// These names matter even for sections a test never asks for: "*kadry" in a title's place is a
// fault because kadry is listed, while "*star" is an ordinary title.
const std::vector<std::string> kAccounts = {"admin", "kadry", "Бухгалтер"};

std::string cp1251(const std::string& utf8) { return platform::toCp1251(utf8).value(); }

// A missing section and a section without entries both give an empty result, so a case that
// expects {} does not tell the two apart.
Pairs pairsOf(const ListFile& file, const std::string& name) {
    Pairs pairs;
    if (const ListSection* section = file.section(name))
        for (const auto& entry : section->entries) pairs.emplace_back(entry.path, entry.title);
    return pairs;
}

TEST(ListFile, ReadsEachSectionWhole) {
    struct Case {
        const char* what;
        std::string bytes;
        Pairs admin;
    };
    const std::vector<Case> cases = {
        {"section among others", "*kadry\r\nK\r\nk\r\n*admin\r\nA\r\na\r\nB\r\nb\r\n*x\r\nX\r\nx\r\n", {{"A", "a"}, {"B", "b"}}},
        {"header in other letter case", "*ADMIN\r\nA\r\na\r\n", {}},
        {"header with more after the name", "*admin \r\nA\r\na\r\n", {}},
        {"second section never read", "*admin\r\nA\r\na\r\n*admin\r\nB\r\nb\r\n", {{"A", "a"}}},
        {"an empty title kept for the caller", "*admin\r\nP\r\n\r\nQ\r\nq\r\n", {{"P", ""}, {"Q", "q"}}},
        {"no final line break", "*admin\r\nA\r\nlast title", {{"A", "last title"}}},
        {"bare line feeds throughout", "*admin\nA\na\n", {{"A", "a"}}},
        {"header only", "*admin\r\n", {}},
        {"a title may begin with *, an account's name aside", "*admin\r\nA\r\n*star\r\nB\r\n*\r\n",
         {{"A", "*star"}, {"B", "*"}}},
        {"no such section", "*x\r\nA\r\na\r\n", {}},
        {"an empty file", "", {}},
        {"one path twice: the later", "*admin\r\nC:\\a\\\r\nA\r\nc:\\A\\\r\nB\r\n", {{"c:\\A\\", "B"}}},
        {"one title twice: the later", "*admin\r\nC:\\a\\\r\nA\r\nC:\\b\\\r\nA\r\nC:\\c\\\r\na\r\n",
         {{"C:\\b\\", "A"}, {"C:\\c\\", "a"}}},
        {"empty titles are no duplicates", "*admin\r\nP\r\n\r\nQ\r\n\r\n", {{"P", ""}, {"Q", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pairsOf(ListFile(c.bytes, kAccounts, kRules), "admin"), c.admin);
    }
}

// A file that is not a list file as a whole is refused at its first bad
// line, before any of it is used: nothing of it reaches the registry.
TEST(ListFile, RefusesAMalformedFileAtItsFirstBadLine) {
    struct Case {
        const char* what;
        std::string bytes;
        // Counted from 1 over the whole file, headers included.
        std::size_t line;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"a section's title line lost: the next header became the title",
         "*admin\r\nC:\\base1\\\r\n*kadry\r\nC:\\base2\\\r\nЧужая\r\n", 3, "на месте названия"},
        {"a blank line where a path stands", "*admin\r\nC:\\a\\\r\nA\r\n\r\nC:\\b\\\r\nB\r\n", 4, "пустая строка"},
        {"a path without its title at the end", "*admin\r\nA\r\na\r\nB\r\n", 4, "без строки названия"},
        {"a blank line after the last pair", "*kadry\r\nA\r\na\r\n\r\n", 4, "пустая строка"},
        {"a NUL in a title", std::string("*admin\r\nA\r\nti\0tle\r\n", 20), 3, "NUL"},
        {"a lone CR in a title", "*admin\r\nA\r\nti\rtle\r\n", 3, "(CR)"},
        {"a lone LF in a file of CR LF", "*admin\r\nA\r\nti\ntle\r\n", 3, "(LF)"},
        {"a CR in a file of LF", "*admin\nA\nti\r\n", 3, "(CR)"},
        {"CR-only line ends", "*admin\rA\ra\r", 1, "(CR)"},
        {"no header first: not a list file", "{\\rtf1\\ansi\r\n}\r\n", 1, "нет заголовка"},
        {"a blank first line", "\r\n*admin\r\nA\r\na\r\n", 1, "нет заголовка"},
        {"a bad line in a section no account reads", "*x\r\nA\r\na\r\n\r\nB\r\n*admin\r\nP\r\np\r\n", 4,
         "пустая строка"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ListFile file(c.bytes, kAccounts, kRules);
            // Reached when the constructor returns, meaning that the malformed bytes were
            // accepted.
            ADD_FAILURE() << "read";
        } catch (const ListFileRefused& refused) {
            EXPECT_EQ(refused.line, c.line);
            // A fragment is enough here, so the rest of the wording may change without touching
            // the table.
            EXPECT_NE(std::string(refused.what()).find(c.fault), std::string::npos) << refused.what();
            // rfind with position 0 can match at the start alone, so this checks that the message
            // begins with the line number.
            EXPECT_EQ(std::string(refused.what()).rfind("строка " + std::to_string(c.line) + ": ", 0), 0u)
                << refused.what();
        }
    }
}

TEST(ListFile, ReadsMarkedAndUnmarkedUtf8AndElseWindows1251) {
    const std::string utf8 = "*Бухгалтер\r\nD:\\Базы\\Бух\\\r\nБух\r\n";
    // The marks come first, and the loop then appends each unit in both byte orders.
    std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    for (const char16_t unit : platform::toUtf16(utf8)) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        utf16le += {low, high};
        utf16be += {high, low};
    }
    struct Case {
        const char* what;
        std::string bytes;
        Pairs buh;
    };
    const Pairs bases = {{"D:\\Базы\\Бух\\", "Бух"}};
    // The choice of encoding is made for the file, not for each line. In the mixed case the
    // Windows-1251 bytes of the path are not valid UTF-8, so the UTF-8 title is read as
    // Windows-1251 too, and its three letters, six bytes, become six characters.
    const std::vector<Case> cases = {
        {"Windows-1251", cp1251(utf8), bases},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, bases},
        {"UTF-8 without a mark", utf8, bases},
        {"UTF-16 LE", utf16le, bases},
        {"UTF-16 BE", utf16be, bases},
        // "Р‘" in Windows-1251 is D0 91, which UTF-8 reads as "Б": such
        // pairs are rare in Russian text, and alone they would still be
        // UTF-8; one byte of Windows-1251 Cyrillic beside them is not.
        {"Windows-1251 holding a pair valid as UTF-8", cp1251("*Бухгалтер\r\nD:\\Р‘\\\r\nБух\r\n"),
         {{"D:\\Р‘\\", "Бух"}}},
        {"mixed: a line of UTF-8 in a Windows-1251 file", cp1251("*Бухгалтер\r\nD:\\Базы\\Бух\\\r\n") + "Бух\r\n",
         {{"D:\\Базы\\Бух\\", platform::fromCp1251("Бух")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pairsOf(ListFile(c.bytes, kAccounts, kRules), "Бухгалтер"), c.buh);
    }
    // ASCII alone is valid UTF-8 and Windows-1251 alike: it reads the same.
    EXPECT_EQ(platform::readTextFile("*admin\r\nC:\\1C\\\r\nBase\r\n").encoding, platform::FileEncoding::Windows1251);
    EXPECT_EQ(platform::readTextFile(utf8).encoding, platform::FileEncoding::Utf8);
}

TEST(ListFile, WhatTheWriterWritesReadsBackAndWhatItCannotItRefuses) {
    platform::headless::MemoryFileStore store;
    {
        const auto file = store.replace("C:\\l.ib");
        ListFileWriter writer(*file);
        writer.section("Бухгалтер");
        writer.entry("D:\\Базы\\", "*звёздочка");
        // An empty title is still written as a line of its own; without it the next line would be
        // taken for the title.
        writer.entry("E:\\Пусто\\", "");
        file->commit();
    }
    const ListFile read(store.files["C:\\l.ib"], kAccounts, kRules);
    EXPECT_EQ(pairsOf(read, "Бухгалтер"), (Pairs{{"D:\\Базы\\", "*звёздочка"}, {"E:\\Пусто\\", ""}}));

    const auto file = store.replace("C:\\m.ib");
    ListFileWriter writer(*file);
    // A line break would split the header in two and turn "kadry" into a path line.
    EXPECT_THROW(writer.section("buh\nkadry"), UnwritableText);
    EXPECT_THROW(writer.entry("", "Без пути"), UnwritableText);
    // The length of 6 keeps the NUL and what follows it in the string.
    EXPECT_THROW(writer.entry("C:\\a\\", std::string("ti\0tle", 6)), UnwritableText);
    // These characters are outside Windows-1251.
    EXPECT_THROW(writer.entry("C:\\a\\", "日本"), UnwritableText);
}

TEST(ListFile, ATypedEntryFollowsTheSameRules) {
    // InfobaseEntry takes the title first and the path second, the reverse of Pairs and of
    // ListFileWriter::entry(). A null fault means that the entry is accepted.
    const std::pair<InfobaseEntry, const char*> cases[] = {
        {{"Склад", "C:\\1C\\"}, nullptr},
        {{"*star", "C:\\1C\\"}, nullptr},
        {{"Ск\r\nлад", "C:\\1C\\"}, "Название содержит перевод строки."},
        {{"Склад", "C:\\1C\n\\"}, "Путь содержит перевод строки."},
        {{std::string("Ск\0лад", 8), "C:\\1C\\"}, "Название содержит нулевой знак (NUL)."},
        {{"Склад", ""}, "Путь пуст."},
        {{"*kadry", "C:\\1C\\"},
         "Название \"*kadry\" прочитается в файле списка как заголовок раздела пользователя."},
    };
    for (const auto& [entry, fault] : cases) {
        SCOPED_TRACE(entry.title + " " + entry.path);
        // The message is compared whole, unlike the fragments used for a refused file.
        EXPECT_EQ(entryFault(entry, kAccounts), fault ? std::optional<std::string>(fault) : std::nullopt);
    }
}

}  // namespace
