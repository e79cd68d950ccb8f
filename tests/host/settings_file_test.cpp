/*
 * Drives the settings file through an in-memory store and scripted dialogs, so that both the bytes
 * left in the store and the messages shown to the user can be compared. The reading tests seed a
 * text and ask for typed values, which fall back to the caller's default when the text does not
 * parse. The writing tests change one key and then compare the whole file, since the rest of it
 * has to survive untouched. The failing cases check that a refused or broken write returns false,
 * tells the user and leaves the earlier bytes in place. The last tests take the nine options
 * through the same path as a group.
 */
#include <gtest/gtest.h>

#include "app/settings/settings_file.h"
#include "app/shell/settings_boxes.h"
#include "platform/error.h"
#include "platform/headless/memory_file_store.h"
#include "platform/headless/scripted_ui.h"
#include "platform/text.h"

namespace {

using namespace tilvar;
using Box = platform::headless::ScriptedDialogs::Box;

// The store is keyed by this path, and the failure tests spell it out again in the message they
// expect, so the two have to change together.
constexpr const char* kPath = "C:\\Program Files\\Tilvar\\Tilvar.INI";

// Members are built in the order they are declared: the boxes need the dialogs, and the file needs
// the store and the boxes. Moving the file up would hand it objects that are not built yet.
struct IniFile {
    platform::headless::MemoryFileStore store;
    platform::headless::ScriptedDialogs dialogs;
    SettingsBoxes boxes{dialogs};
    SettingsFile file{store, boxes, kPath};

    // The file's text, given and read back in UTF-8, stored in Windows-1251.
    void seed(const std::string& text) { store.files[kPath] = platform::toCp1251(text).value(); }
    // Throws when nothing is stored under the path, so a test that expects no file has to count
    // entries instead of calling this.
    std::string text() const { return platform::fromCp1251(store.files.at(kPath)); }
    std::vector<std::string> messages() const { return dialogs.texts(Box::Kind::Message); }
};

// Default means that the value does not parse and the answer is whatever fallback the caller
// passed.
enum class Read { On, Off, Default };

TEST(SettingsFile, BooleansAreIntegersAndAnythingElseIsTheDefault) {
    // Any number but zero is on, so 2, -1 and 0x10 (sixteen) all count. 99999999999 does not fit
    // in 32 bits and gives the default instead of a wrapped number; trailing text, as in "1.0" or
    // "1 2", spoils the whole value.
    const std::pair<const char*, Read> cases[] = {
        {"1", Read::On},       {"0", Read::Off},         {"2", Read::On},          {"-1", Read::On},
        {" 0 ", Read::Off},    {"\"0\"", Read::Off},     {"0x10", Read::On},       {"yes", Read::Default},
        {"", Read::Default},   {"1.0", Read::Default},   {"1 2", Read::Default},   {"99999999999", Read::Default},
        {"on", Read::Default}, {"0x", Read::Default},
    };
    for (const auto& [value, expected] : cases) {
        IniFile ini;
        ini.seed(std::string("[Setup]\r\nPrompt=") + value + "\r\n");
        // Both fallbacks are tried because one alone cannot tell a parsed answer from a default
        // that happens to agree. "yes" has to give false and then true, while "2" has to give true
        // twice.
        for (const bool fallback : {false, true}) {
            const bool wanted = expected == Read::Default ? fallback : expected == Read::On;
            EXPECT_EQ(ini.file.read().readBool("Setup", "Prompt", fallback), wanted) << "[" << value << "] default " << fallback;
        }
    }
    IniFile missing;
    EXPECT_TRUE(missing.file.read().readBool("Setup", "Report", true));
}

TEST(SettingsFile, ColoursAreDecimalOrHexAfter0xOrDollar) {
    constexpr ui::Color kDefault = 255;
    // The prefix decides the base: 100 is one hundred, $FF0000 is hexadecimal, and FF0000 without
    // a prefix is neither, so it gives the default. 0x100000000 is one more than 32 bits can hold.
    const std::pair<const char*, ui::Color> cases[] = {
        {"255", 255},           {"0xFF0000", 0xFF0000}, {"$FF0000", 0xFF0000}, {"0XFf00", 0xFF00},
        {"16777215", 0xFFFFFF}, {"100", 100},           {"'$FF0000'", 0xFF0000}, {"0", 0},
        {"$", kDefault},        {"0x", kDefault},       {"red", kDefault},     {"", kDefault},
        {"FF0000", kDefault},   {"$FG", kDefault},      {"0x100000000", kDefault},
    };
    for (const auto& [value, expected] : cases) {
        IniFile ini;
        ini.seed(std::string("[Options]\r\nNoExists=") + value + "\r\n");
        EXPECT_EQ(ini.file.read().readColor("Options", "NoExists", kDefault), expected) << "[" << value << "]";
    }
}

TEST(SettingsFile, TextsAreTrimmedUnquotedAndCutAt2047Characters) {
    const std::string longValue(3000, 'x');
    // Blanks outside the quotes go first, then one matching pair of quotes, so blanks inside the
    // quotes stay. A lone or mismatched quote is part of the text. The cut comes last: in the
    // final case, cutting the 3002 characters before unquoting would leave the opening quote
    // without its partner.
    const std::pair<std::string, std::string> cases[] = {
        {"  C:\\1C\\Базы\\  ", "C:\\1C\\Базы\\"},
        {"\t\"  в кавычках  \"\t", "  в кавычках  "},
        {"'одинарные'", "одинарные"},
        {"\"", "\""},
        {"\"без пары", "\"без пары"},
        {"\"разные'", "\"разные'"},
        {"\"\"", ""},
        {"a \"b\" c", "a \"b\" c"},
        {"", ""},
        {longValue, longValue.substr(0, 2047)},
        {std::string(2100, 'x') + "Ж", std::string(2047, 'x')},  // characters, not bytes
        {"\"" + longValue + "\"", longValue.substr(0, 2047)},
    };
    for (const auto& [value, expected] : cases) {
        IniFile ini;
        ini.seed("[Setup]\r\nInitialDir=" + value + "\r\n");
        EXPECT_EQ(ini.file.read().readText("Setup", "InitialDir"), expected) << "[" << value << "]";
    }
    // A key that is absent gives nullopt, while a key with nothing after "=" gives an empty text,
    // as in the table above. Callers can tell the two apart.
    IniFile ini;
    ini.seed("[Setup]\r\nFileName=Bases.ib\r\n");
    EXPECT_EQ(ini.file.read().readText("Setup", "InitialDir"), std::nullopt);
}

TEST(SettingsFile, NamesMatchWithoutRegardToLetterCaseCyrillicIncluded) {
    IniFile ini;
    // Ё and І lie outside the main run of Cyrillic letters in Windows-1251, where upper and lower
    // case are 32 apart: Ё is 16 from its small letter and І is 1. Folding by one fixed distance
    // would miss both names.
    ini.seed("[setup]\nmemopass=0\n[PASSWORDS]\nБухгалтерия=1010\nЁлкин=01\nІван=11\n");
    EXPECT_FALSE(ini.file.read().readBool("Setup", "MemoPass", true));
    EXPECT_EQ(ini.file.read().readText("Passwords", "бухгалтерия"), "1010");
    EXPECT_EQ(ini.file.read().readText("passwords", "ёлкин"), "01");
    EXPECT_EQ(ini.file.read().readText("Passwords", "іван"), "11");
    // The whole name has to match; a key that is merely the beginning of the wanted name does not
    // count.
    EXPECT_EQ(ini.file.read().readText("Passwords", "Бухгалтерия2"), std::nullopt);
}

TEST(SettingsFile, OnlyTheFirstSectionAndKeyOfANameCount) {
    IniFile ini;
    ini.seed(
        "Update=before any section\r\n"
        "[ Passwords ]\r\n"
        "; admin=comment\r\n"
        "buh = 0101 \r\n"
        "not a key\r\n"
        "=no name\r\n"
        "kadry=1111\r\n"
        "BUH=0000\r\n"
        "[Options]junk\r\n"
        "NoReg=100\n"
        "[passwords]\r\n"
        "second=1\r\n");
    // Pairs come back in file order with names and values trimmed. The comment, the line without
    // "=" and the line without a name are skipped, and BUH is dropped because buh came first.
    EXPECT_EQ(ini.file.read().readSection("Passwords"),
              (std::vector<std::pair<std::string, std::string>>{{"buh", "0101"}, {"kadry", "1111"}}));
    // The second [passwords] is not merged into the first, so its keys cannot be reached at all.
    EXPECT_EQ(ini.file.read().readText("Passwords", "second"), std::nullopt);
    EXPECT_EQ(ini.file.read().readText("Options", "Update"), std::nullopt);
    // Text after the closing bracket does not spoil the header: NoReg is found under Options and
    // gives 100, not the default 255.
    EXPECT_EQ(ini.file.read().readColor("Options", "NoReg", 255), 100u);
    EXPECT_TRUE(IniFile{}.file.read().readSection("Passwords").empty());
}

TEST(SettingsFile, MissingFileGivesEveryDefault) {
    IniFile ini;
    const Settings s = readSettings(ini.file.read());
    // These two switches start on and the five below start off, so a missing file must not be
    // taken for one full of zeros.
    EXPECT_TRUE(s.rememberPasswords);
    EXPECT_TRUE(s.showReport);
    EXPECT_FALSE(s.keepTitles || s.keepPaths || s.deleteByTitle || s.deleteByPath || s.confirmDelete);
    EXPECT_EQ(s.missingFolderColor, 255u);
    EXPECT_EQ(s.unreachableColor, 255u);
    EXPECT_EQ(s.listFolder, "");
    EXPECT_EQ(s.listFileName, "Bases.ib");
    // With no Update key the address built into the program applies; an empty one is kept as
    // empty, which the next test checks.
    EXPECT_EQ(s.updateAddress, TILVAR_UPDATE_URL);
}

TEST(SettingsFile, EveryKeyIsReadFromItsOwnSection) {
    IniFile ini;
    // NoReg stands in both sections with different values, so a colour looked up in Setup would
    // come out as 0 and not 100. Prompt=2 also checks that the boolean rule for numbers above one
    // reaches the settings.
    ini.seed(
        "[Options]\r\nNoExists=$FF0000\r\nNoReg=100\r\nUpdate=\r\nMemoPass=0\r\n"
        "[Setup]\r\nMemoPass=0\r\nNoName=1\r\nNoPath=1\r\nDelName=1\r\nDelPath=1\r\nPrompt=2\r\nReport=0\r\n"
        "InitialDir= D:\\Списки\\ \r\nFileName=\"Мои базы.ib\"\r\nNoReg=0\r\n");
    const Settings s = readSettings(ini.file.read());
    EXPECT_FALSE(s.rememberPasswords);
    EXPECT_TRUE(s.keepTitles && s.keepPaths && s.deleteByTitle && s.deleteByPath && s.confirmDelete);
    EXPECT_FALSE(s.showReport);
    EXPECT_EQ(s.missingFolderColor, 0xFF0000u);
    EXPECT_EQ(s.unreachableColor, 100u);
    EXPECT_EQ(s.listFolder, "D:\\Списки\\");
    EXPECT_EQ(s.listFileName, "Мои базы.ib");
    EXPECT_EQ(s.updateAddress, "");  // present and empty: the updater is not started
}

TEST(SettingsFile, WritingChangesOnlyItsKeyAndKeepsTheRestByteForByte) {
    struct Case {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // A replaced value takes everything after "=" up to the line break, so "filename = old.ib  "
    // keeps its spelling and the blank before "=" but loses the blanks around the old value. The
    // line's own break stays, a bare \n included. A last line without a break gets one before
    // anything is added below it.
    const Case cases[] = {
        {"no file yet", "", "Setup", "InitialDir", "C:\\Списки\\", "[Setup]\r\nInitialDir=C:\\Списки\\\r\n"},
        {"value replaced in place, letter case aside",
         "; мой файл\n[setup]\nfilename = old.ib  \nReport=1\n\n[Options]\nNoReg=1\n", "Setup", "FileName", "Новый.ib",
         "; мой файл\n[setup]\nfilename =Новый.ib\nReport=1\n\n[Options]\nNoReg=1\n"},
        {"new key after the section's last line, before the blank one",
         "[Setup]\r\nReport=1\r\n\r\n[Options]\r\nNoReg=1\r\n", "Setup", "Prompt", "0",
         "[Setup]\r\nReport=1\r\nPrompt=0\r\n\r\n[Options]\r\nNoReg=1\r\n"},
        {"new section at the end of a file without a last break", "[Setup]\r\nReport=1", "Passwords", "Бухгалтер",
         "0110", "[Setup]\r\nReport=1\r\n[Passwords]\r\nБухгалтер=0110\r\n"},
        {"new key in a last section without a last break", "[Passwords]\r\nbuh=1", "Passwords", "kadry", "0",
         "[Passwords]\r\nbuh=1\r\nkadry=0\r\n"},
        {"only the first of two same-named keys", "[Passwords]\r\nbuh=1\r\nBUH=2\r\n", "Passwords", "Buh", "3",
         "[Passwords]\r\nbuh=3\r\nBUH=2\r\n"},
        {"empty value", "[Options]\r\nUpdate=http://x/update\r\n", "Options", "Update", "", "[Options]\r\nUpdate=\r\n"},
    };
    for (const Case& c : cases) {
        IniFile ini;
        // An empty text stands for no file at all, so that write has to create one, not extend an
        // empty one.
        if (!c.before.empty()) ini.seed(c.before);
        EXPECT_TRUE(ini.file.write(c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(ini.text(), c.after) << c.what;
        // Reading back through the same object shows that the key just written is the one a later
        // read finds, also where a second key of that name follows.
        EXPECT_EQ(ini.file.read().readText(c.section, c.key), c.value) << c.what;
        EXPECT_TRUE(ini.messages().empty()) << c.what;
    }
}

TEST(SettingsFile, CyrillicIsWrittenInWindows1251) {
    IniFile ini;
    ini.file.write("Passwords", "Бухгалтер", "01");
    // Compares the stored bytes directly, since text() decodes them and would show only the
    // decoded result.
    EXPECT_EQ(ini.store.files.at(kPath), "[Passwords]\r\n\xC1\xF3\xF5\xE3\xE0\xEB\xF2\xE5\xF0=01\r\n");
}

TEST(SettingsFile, AFailedWriteIsToldAndLeavesTheOldFileWhole) {
    const std::string before = "[Setup]\r\nInitialDir=C:\\Old\\\r\n";
    // The write is broken at three stages: opening the replacement, filling it and putting it in
    // place. Ten bytes cover "[Setup]", its line break and one letter of the next line, so the
    // second case stops in the middle of the text.
    const std::function<void(platform::headless::MemoryFileStore&)> failures[] = {
        [](auto& store) { store.failCreate = true; },
        [](auto& store) { store.failAfterBytes = 10; },
        [](auto& store) { store.failCommit = true; },
    };
    for (const auto& fail : failures) {
        IniFile ini;
        ini.seed(before);
        fail(ini.store);
        EXPECT_FALSE(ini.file.write("Setup", "InitialDir", "C:\\New\\"));
        EXPECT_EQ(ini.messages(), std::vector<std::string>{"Unable to write to C:\\Program Files\\Tilvar\\Tilvar.INI"});
        EXPECT_EQ(ini.text(), before);
        // A replacement that failed must also be given up, not left open beside the old file.
        EXPECT_EQ(ini.store.replacementsOpen, 0);
    }
}

TEST(SettingsFile, WhatTheFileCannotGiveBackIsRefusedNotMangled) {
    const std::pair<const char*, const char*> refused[] = {
        {"InitialDir", "D:\\项目\\"},      // no place in Windows-1251
        {"InitialDir", "D:\\a\r\nb"},     // would end the line
        {"Имя=с равенством", "1"},        // the key would end at "="
        {" padded", "1"},                 // blanks around a key are lost on reading
    };
    // Refusal happens before anything is stored: one message for each attempt, and the old text
    // stays as it was.
    for (const auto& [key, value] : refused) {
        IniFile ini;
        ini.seed("[Setup]\r\nInitialDir=C:\\Old\\\r\n");
        EXPECT_FALSE(ini.file.write("Setup", key, value)) << key;
        EXPECT_EQ(ini.messages().size(), 1u) << key;
        EXPECT_EQ(ini.text(), "[Setup]\r\nInitialDir=C:\\Old\\\r\n") << key;
    }
}

// Held open by another program, a read error, too large to hold: a file
// that was not read is not an empty one, and replacing it would lose
// every key but the one written.
TEST(SettingsFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    const std::string before = "[Setup]\r\nReport=0\r\nPrompt=1\r\n[Passwords]\r\nbuh=0101\r\n";
    const std::string held = "Процесс не может получить доступ к файлу, так как этот файл занят другим процессом.";
    IniFile ini;
    ini.seed(before);
    ini.store.readErrors[kPath] = held;
    // Caught by hand because both the type of the error and its text matter: the system's own
    // wording has to reach the caller.
    try {
        ini.file.read();
        ADD_FAILURE() << "read as if it were empty";
    } catch (const platform::PlatformError& error) {
        EXPECT_EQ(error.what(), held);
    }
    EXPECT_FALSE(ini.file.write("Setup", "InitialDir", "C:\\New\\"));
    EXPECT_FALSE(writeOptions(ini.file, Settings{}));
    // One message comes from the single write and one from writeOptions, which gives up at its
    // first key instead of repeating the message for all nine.
    EXPECT_EQ(ini.messages(), std::vector<std::string>(2, "Unable to write to C:\\Program Files\\Tilvar\\Tilvar.INI"));
    EXPECT_EQ(ini.text(), before);
    EXPECT_EQ(ini.store.replacementsOpen, 0);

    // Readable again, it is written as ever: only its key changes.
    ini.store.readErrors.clear();
    EXPECT_TRUE(ini.file.write("Setup", "Report", "1"));
    EXPECT_EQ(ini.text(), "[Setup]\r\nReport=1\r\nPrompt=1\r\n[Passwords]\r\nbuh=0101\r\n");
}

TEST(SettingsFile, AUnicodeFileIsReadAndWrittenInItsOwnEncoding) {
    // As Notepad's "Unicode" saves it: UTF-16 LE after its mark.
    const auto utf16le = [](const std::string& text) {
        std::string bytes = "\xFF\xFE";
        for (const char16_t unit : platform::toUtf16(text)) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    IniFile ini;
    ini.store.files[kPath] = utf16le("[Setup]\r\nPrompt=1\r\n[Passwords]\r\nБухгалтер=0110\r\n");
    EXPECT_TRUE(readSettings(ini.file.read()).confirmDelete);
    EXPECT_EQ(ini.file.read().readText("Passwords", "бухгалтер"), "0110");
    // A folder Windows-1251 cannot hold has a place in it.
    ASSERT_TRUE(ini.file.write("Setup", "InitialDir", "D:\\项目\\"));
    // Compared as bytes because text() would decode them as Windows-1251. The mark stays in front,
    // and the new key goes to the end of its own section, not the end of the file.
    EXPECT_EQ(ini.store.files.at(kPath),
              utf16le("[Setup]\r\nPrompt=1\r\nInitialDir=D:\\项目\\\r\n[Passwords]\r\nБухгалтер=0110\r\n"));
    EXPECT_TRUE(ini.messages().empty());
}

TEST(SettingsFile, OptionsAreWrittenAllNineInOrderAndReadBackAlike) {
    IniFile ini;
    Settings s;
    s.rememberPasswords = false;
    s.keepPaths = true;
    s.confirmDelete = true;
    s.missingFolderColor = 0xFF0000;
    s.unreachableColor = 100;
    EXPECT_TRUE(writeOptions(ini.file, s));
    // Colours are written in decimal although hexadecimal is also read: 0xFF0000 becomes 16711680.
    // The list's folder, its file name and the update address are not among the nine keys.
    EXPECT_EQ(ini.text(),
              "[Setup]\r\nMemoPass=0\r\nNoName=0\r\nNoPath=1\r\nDelName=0\r\nDelPath=0\r\nPrompt=1\r\nReport=1\r\n"
              "[Options]\r\nNoExists=16711680\r\nNoReg=100\r\n");
    const Settings back = readSettings(ini.file.read());
    EXPECT_EQ(std::tie(back.rememberPasswords, back.keepTitles, back.keepPaths, back.deleteByTitle, back.deleteByPath, back.confirmDelete, back.showReport,
                       back.missingFolderColor, back.unreachableColor),
              std::tie(s.rememberPasswords, s.keepTitles, s.keepPaths, s.deleteByTitle, s.deleteByPath, s.confirmDelete, s.showReport, s.missingFolderColor, s.unreachableColor));
}

TEST(SettingsFile, OptionsStopAtTheFirstKeyThatCannotBeWritten) {
    IniFile ini;
    ini.store.failCommit = true;
    EXPECT_FALSE(writeOptions(ini.file, Settings{}));
    EXPECT_EQ(ini.messages().size(), 1u);
    // Counts the entry instead of calling text(), which would throw here; a failed first write
    // must not leave even an empty file.
    EXPECT_EQ(ini.store.files.count(kPath), 0u);
}

}  // namespace
