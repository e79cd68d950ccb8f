/*
 * Works on one INI file from two sides, SettingsFile and the Win32 profile functions, and expects
 * values, key names and their order to agree. The fixture gives both sides the same path in a
 * temporary folder, in UTF-8 for ours and in the ANSI code page for the profile calls. peerFlush
 * belongs between the turns of the two sides, because the profile API caches files. Most expected
 * values are literals, but for the hand-written file the API's own answer is the measure.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/settings/settings_file.h"
#include "app/shell/settings_boxes.h"
#include "peers.h"
#include "platform/headless/scripted_ui.h"
#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"

// The settings file against the platform's own profile API, which reads
// and writes INI files in the ANSI code page: what one writes, the other
// must read alike.
namespace {

using platform::narrow;
using platform::widen;

// Goes from UTF-8 through UTF-16 to the ANSI code page. The first conversion call only counts the
// bytes and the second writes them. The length is passed explicitly, so no NUL is counted. An
// empty string makes both calls return 0 and stays empty. Characters the code page lacks are
// replaced, so callers must pass text that fits it.
std::string toAnsi(const std::string& utf8) {
    const std::wstring wide = widen(utf8);
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// The way back, with the same pair of calls: count first, then convert.
std::string fromAnsi(const std::string& bytes) {
    const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
    return narrow(wide);
}

class SettingsPeer : public ::testing::Test {
protected:
    // Under another code page toAnsi could lose the Cyrillic in paths, names and values. The
    // failed ASSERT keeps the test body from running.
    void SetUp() override { ASSERT_EQ(GetACP(), 1251u) << "the tests run under the Russian locale"; }

    // The profile API's answer, or nothing when it gives its default.
    std::optional<std::string> peerRead(const std::string& section, const std::string& key) const {
        // The default starts with a control character that the test values do not contain, so a
        // missing key can be told from one with an empty value. The literal is in two parts
        // because \x takes in the hex digits after it, and the a and b of "absent" are such
        // digits.
        constexpr char kAbsent[] = "\x01" "absent";
        std::string buffer(2048, '\0');
        const DWORD length = GetPrivateProfileStringA(toAnsi(section).c_str(), toAnsi(key).c_str(), kAbsent,
                                                      buffer.data(), static_cast<DWORD>(buffer.size()), ansiPath_.c_str());
        buffer.resize(length);
        if (buffer == kAbsent) return std::nullopt;
        return fromAnsi(buffer);
    }

    std::vector<std::string> peerKeys(const std::string& section) const {
        std::string buffer(32768, '\0');
        // A null key name asks for the names of all keys in the section, each ended by a NUL.
        const DWORD length = GetPrivateProfileStringA(toAnsi(section).c_str(), nullptr, "", buffer.data(),
                                                      static_cast<DWORD>(buffer.size()), ansiPath_.c_str());
        std::vector<std::string> keys;
        // Steps from name to name over the NULs. For "buh" and "kadry" the length is 4 + 6 = 10:
        // the loop reads at 0 and 4 and stops at 10. The length leaves out the extra NUL that ends
        // the list, so no empty name is added.
        for (std::size_t at = 0; at < length;) {
            const std::string key = buffer.c_str() + at;
            keys.push_back(fromAnsi(key));
            at += key.size() + 1;
        }
        return keys;
    }

    // An empty value is still a value and writes "key="; only a null pointer would delete the key,
    // and c_str() does not give one.
    void peerWrite(const std::string& section, const std::string& key, const std::string& value) const {
        ASSERT_TRUE(WritePrivateProfileStringA(toAnsi(section).c_str(), toAnsi(key).c_str(), toAnsi(value).c_str(),
                                               ansiPath_.c_str()));
    }

    // The profile API keeps files it has read in a cache of its own.
    void peerFlush() const { WritePrivateProfileStringA(nullptr, nullptr, nullptr, ansiPath_.c_str()); }

    std::vector<std::string> ourKeys(const std::string& section) const {
        std::vector<std::string> keys;
        for (const auto& [key, value] : file_.read().readSection(section)) keys.push_back(key);
        return keys;
    }

    // The order of these members matters, as each is built from those above it: the folder gives
    // the path, the path its ANSI form, and file_ takes the store, the boxes and the path. The
    // folder is destroyed last, after everything that works in it. Its Cyrillic name puts the path
    // conversions to the test too.
    peers::TempFolder folder_{L"Тилвар настройки"};
    std::string path_ = narrow(folder_.path() + L"Tilvar.INI");
    std::string ansiPath_ = toAnsi(path_);
    std::unique_ptr<platform::FileStore> store_ = platform::win32::makeFileStore();
    platform::headless::ScriptedDialogs dialogs_;
    tilvar::SettingsBoxes boxes_{dialogs_};
    tilvar::SettingsFile file_{*store_, boxes_, path_};
};

struct Entry {
    std::string section, key, value;
};

// Setup comes back at the end, so a writer must return to a section that others already follow.
// "buh" has an empty value, which must read as present and empty.
const std::vector<Entry> kEntries = {
    {"Setup", "InitialDir", "C:\\Документы\\Списки баз\\"},
    {"Setup", "FileName", "Базы «Бухгалтерия» № 2.ib"},
    {"Options", "Update", "http://www.tilvar.example/update"},
    {"Options", "NoExists", "16711680"},
    {"Passwords", "Бухгалтер", "0110100111000001"},
    {"Passwords", "Ёжиков", "1111000011110000"},
    {"Passwords", "buh", ""},
    {"Setup", "Prompt", "1"},
};

TEST_F(SettingsPeer, FileWrittenByTheProfileApiReadsAlike) {
    for (const Entry& e : kEntries) peerWrite(e.section, e.key, e.value);
    peerFlush();
    for (const Entry& e : kEntries) {
        EXPECT_EQ(file_.read().readText(e.section, e.key), e.value) << e.key;
        // Both sides give an optional, so this also compares whether the key was found at all.
        EXPECT_EQ(file_.read().readText(e.section, e.key), peerRead(e.section, e.key)) << e.key;
    }
    EXPECT_EQ(ourKeys("Passwords"), peerKeys("Passwords"));
    // The same text must arrive as typed settings: Prompt "1" as true, and NoExists "16711680" as
    // 0xFF0000, the same number in hexadecimal.
    const tilvar::Settings s = tilvar::readSettings(file_.read());
    EXPECT_TRUE(s.confirmDelete);
    EXPECT_EQ(s.missingFolderColor, 0xFF0000u);
    EXPECT_EQ(s.listFileName, "Базы «Бухгалтерия» № 2.ib");
}

TEST_F(SettingsPeer, FileWeWriteReadsAlikeThroughTheProfileApi) {
    for (const Entry& e : kEntries) ASSERT_TRUE(file_.write(e.section, e.key, e.value)) << e.key;
    ASSERT_TRUE(file_.write("setup", "initialdir", "D:\\Другие\\"));  // the same key, letter case aside
    ASSERT_TRUE(tilvar::writeOptions(file_, tilvar::Settings{}));
    peerFlush();
    for (const Entry& e : kEntries) {
        // These three were overwritten after the entries went in, InitialDir by the write in other
        // letter case and the other two by writeOptions. Their new values are checked below.
        if (e.key != "InitialDir" && e.key != "NoExists" && e.key != "Prompt") {
            EXPECT_EQ(peerRead(e.section, e.key), e.value) << e.key;
        }
    }
    EXPECT_EQ(peerRead("Setup", "InitialDir"), "D:\\Другие\\");
    EXPECT_EQ(peerRead("Options", "NoExists"), "255");
    EXPECT_EQ(peerRead("Setup", "Prompt"), "0");
    EXPECT_EQ(peerKeys("Passwords"), (std::vector<std::string>{"Бухгалтер", "Ёжиков", "buh"}));
    // InitialDir, FileName and Prompt come from the entries and the other six from writeOptions.
    // If "initialdir" had been added as a key of its own, there would be ten.
    EXPECT_EQ(peerKeys("Setup").size(), 9u);
    EXPECT_TRUE(dialogs_.boxes.empty());

    // And the two may take turns on one file.
    peerWrite("Passwords", "Кадровик", "0101");
    peerFlush();
    ASSERT_TRUE(file_.write("Passwords", "kadry", "11"));
    peerFlush();
    // Written with a capital letter and looked up without one: SettingsFile ignores letter case in
    // Cyrillic names too.
    EXPECT_EQ(file_.read().readText("Passwords", "кадровик"), "0101");
    EXPECT_EQ(peerRead("Passwords", "kadry"), "11");
}

// Wine's profile API folds the letter case of Latin names only, so Cyrillic
// names are looked up here as they are written.
TEST_F(SettingsPeer, HandWrittenOdditiesReadAsTheProfileApiReadsThem) {
    // Longer than peerRead's buffer of 2048 bytes, so the profile API cuts it to 2047 characters.
    // readText is compared with that answer and must stop at the same length.
    const std::string longValue(3000, 'x');
    // Written byte by byte, not through either side, since the profile API would not produce such
    // lines itself.
    std::ofstream(std::filesystem::path(widen(path_)), std::ios::binary) << toAnsi(
        "Update=before any section\r\n"
        "  [ Passwords ]  \r\n"
        "; Бух=comment\r\n"
        "  Бух =  0101 \r\n"
        "no equals sign\r\n"
        "Kadry=\"  quoted  \"\r\n"
        "single='x'\r\n"
        "half=\"open\r\n"
        "mixed=\"a'\r\n"
        "tabs=\tt\t\r\n"
        "KADRY=second of the name\r\n"
        "long=" + longValue + "\r\n"
        "[Options]trailing\n"
        "NoReg=100\n"
        "[Unclosed\r\n"
        "orphan=1\r\n"
        "[passwords]\r\n"
        "hidden=in the second section\r\n"
        "[Last]\r\n"
        "end=no final break");
    // No expected values are spelled out. A missing key counts as an answer too: where peerRead
    // gives nullopt, readText must as well.
    for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
             {"Passwords", "Update"}, {"Passwords", "Бух"}, {"Passwords", "kadry"}, {"Passwords", "single"},
             {"Passwords", "half"}, {"Passwords", "mixed"}, {"Passwords", "tabs"}, {"Passwords", "long"},
             {"Passwords", "hidden"}, {"Options", "NoReg"}, {"Options", "orphan"}, {"Unclosed", "orphan"},
             {"Last", "end"}, {"Passwords", "no equals sign"}})
        EXPECT_EQ(file_.read().readText(section, key), peerRead(section, key)) << section << " " << key;
    // The profile API lists a name given twice twice; its value is the first one's all the same.
    std::vector<std::string> peer;
    // Keeps the first spelling of each name and drops later ones that differ in letter case alone,
    // as KADRY does after Kadry. TRUE makes the comparison ignore case, and -1 says that the
    // strings end with a NUL.
    for (const std::string& key : peerKeys("Passwords"))
        if (std::ranges::none_of(peer, [&](const std::string& seen) {
                return CompareStringOrdinal(widen(seen).c_str(), -1, widen(key).c_str(), -1, TRUE) == CSTR_EQUAL;
            }))
            peer.push_back(key);
    EXPECT_EQ(ourKeys("Passwords"), peer);
}

// A file in Unicode (as Notepad saves it) is read and written in its own
// encoding by the profile API; so it must be here, each reading what the
// other wrote, characters outside Windows-1251 included.
TEST_F(SettingsPeer, UnicodeFilesReadAndWriteAlikeWithTheProfileApi) {
    const std::wstring widePath = widen(path_);
    // Uses the wide functions, because the ANSI ones could not carry characters outside the code
    // page.
    const auto peerReadW = [&](const std::string& section, const std::string& key) {
        wchar_t value[2048] = {};
        GetPrivateProfileStringW(widen(section).c_str(), widen(key).c_str(), L"\x01absent", value,
                                 static_cast<DWORD>(std::size(value)), widePath.c_str());
        return narrow(value);
    };
    // Returns the outcome instead of asserting, so that a failure ends the test itself and not
    // just this helper.
    const auto peerWriteW = [&](const std::string& section, const std::string& key, const std::string& value) {
        return WritePrivateProfileStringW(widen(section).c_str(), widen(key).c_str(), widen(value).c_str(),
                                          widePath.c_str()) != FALSE;
    };
    const std::pair<std::string, const char*> marks[] = {{"\xFF\xFE", "UTF-16 LE"}, {"\xEF\xBB\xBF", "UTF-8"}};
    for (const auto& [mark, what] : marks) {
        SCOPED_TRACE(what);
        // Both rounds use the same path, so what the API still holds of the previous file is
        // dropped before the file is replaced.
        peerFlush();
        // The file starts as nothing but the mark, so the encoding is already settled when the
        // first value is written.
        std::ofstream(std::filesystem::path(widePath), std::ios::binary | std::ios::trunc) << mark;
        ASSERT_TRUE(peerWriteW("Setup", "Prompt", "1"));
        ASSERT_TRUE(peerWriteW("Passwords", "Ёжиков", "0101"));
        ASSERT_TRUE(peerWriteW("Setup", "FileName", "D:\\项目\\Базы.ib"));
        peerFlush();
        EXPECT_TRUE(tilvar::readSettings(file_.read()).confirmDelete);
        EXPECT_EQ(file_.read().readText("Passwords", "Ёжиков"), "0101");
        EXPECT_EQ(file_.read().readText("Setup", "FileName"), "D:\\项目\\Базы.ib");

        // The emoji lies beyond the 16-bit range and takes two UTF-16 units, so the conversion
        // must keep such pairs whole.
        ASSERT_TRUE(file_.write("Setup", "InitialDir", "C:\\Списки 😀\\"));
        ASSERT_TRUE(tilvar::writeOptions(file_, tilvar::Settings{}));
        peerFlush();
        EXPECT_EQ(peerReadW("Setup", "InitialDir"), "C:\\Списки 😀\\");
        EXPECT_EQ(peerReadW("Setup", "Prompt"), "0");
        EXPECT_EQ(peerReadW("Options", "NoReg"), "255");
        EXPECT_EQ(peerReadW("Passwords", "Ёжиков"), "0101");
        // rfind with position 0 matches at the very start only. A file that cannot be read becomes
        // an empty string and fails the comparison.
        EXPECT_EQ(store_->read(path_).value_or("").rfind(mark, 0), 0u) << "the mark stays first";
    }
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(SettingsPeer, FileThatCannotBeReplacedIsToldAndKeptWhole) {
    ASSERT_TRUE(file_.write("Setup", "FileName", "old.ib"));
    {
        // Open elsewhere without delete sharing: it cannot be replaced meanwhile.
        const platform::win32::Handle held(
            CreateFileW(widen(path_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        // held must still be open during this call. The block then closes it, before the file is
        // read again below.
        EXPECT_FALSE(file_.write("Setup", "FileName", "new.ib"));
    }
    // The one failed write must show exactly one message, naming the path; the first write, which
    // succeeded, shows none.
    EXPECT_EQ(dialogs_.texts(platform::headless::ScriptedDialogs::Box::Kind::Message),
              std::vector<std::string>{"Unable to write to " + path_});
    EXPECT_EQ(peerRead("Setup", "FileName"), "old.ib");
}

}  // namespace
