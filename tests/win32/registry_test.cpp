/*
 * Holds the registry backend against the Win32 API by writing with one and reading with the other,
 * then comparing data, order, error texts and access results. The fixture makes a key for each
 * test and deletes its whole tree afterwards. Setup mostly writes through the raw handle key_ with
 * setRaw and setString, while open() gives a separate backend key for reading. The later tests
 * also write through the backend and read the result back.
 */
#include <gtest/gtest.h>

#include "peers.h"
#include "platform/error.h"
#include "platform/registry_read.h"
#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using platform::Hive;
using platform::narrow;
using platform::PlatformError;
using platform::widen;

// A key of our own under HKCU, written through the Win32 API and read back
// through the backend.
class RegistryTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so tests use key_ without
    // checking it.
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, key_.put(), nullptr),
                  ERROR_SUCCESS);
    }
    // The handle is closed first because Windows finishes removing a deleted key only when its
    // last handle closes. The whole tree is deleted, since several tests make subkeys under path_.
    void TearDown() override {
        key_.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }

    // Stores the bytes as given under any type, so a test can make data that setString cannot,
    // such as half a character. A failed ASSERT leaves this helper only: the test is marked failed
    // but goes on.
    void setRaw(const std::wstring& name, DWORD type, const void* data, std::size_t bytes) {
        ASSERT_EQ(RegSetValueExW(key_.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data),
                                 static_cast<DWORD>(bytes)),
                  ERROR_SUCCESS);
    }
    // With its terminating NUL, as programs normally store strings.
    void setString(const std::wstring& name, const std::wstring& data, DWORD type = REG_SZ) {
        // The size is in bytes, not characters: "Accounting" has 10 letters and is stored as (10 +
        // 1) * 2 = 22 bytes.
        setRaw(name, type, data.c_str(), (data.size() + 1) * sizeof(wchar_t));
    }

    // The suffix is joined on as it stands, so it must begin with a backslash; an empty one opens
    // the fixture's own key. Each call opens the key anew. Null means the key is missing, while a
    // refused open throws PlatformError.
    std::unique_ptr<platform::RegistryKey> open(const std::wstring& below = {}) {
        return registry_->openForRead(Hive::CurrentUser, narrow(path_ + below));
    }

    // The process id keeps test processes that run at the same time out of each other's keys.
    const std::wstring path_ = L"Software\\TilvarTest-" + std::to_wstring(GetCurrentProcessId());
    platform::win32::Key key_;
    std::unique_ptr<platform::Registry> registry_ = platform::win32::makeRegistry();
};

TEST_F(RegistryTest, StringsReadBackAsStored) {
    struct Case {
        std::wstring name;
        DWORD type;
        std::wstring data;
    };
    // Backslashes are allowed in value names, though they separate key names, and the empty name
    // is the key's default value. The REG_EXPAND_SZ text must come back with %TEMP% unexpanded.
    // The long value takes 3001 * 2 = 6002 bytes.
    const std::vector<Case> cases = {
        {L"C:\\1C\\Base\\", REG_SZ, L"Accounting"},
        {L"D:\\1С\\Бухгалтерия\\", REG_SZ, L"Бухгалтерия ООО «Ёлка»"},
        {L"E:\\Склад", REG_EXPAND_SZ, L"%TEMP%\\x"},
        {L"", REG_SZ, L"default value"},
        {L"empty", REG_SZ, L""},
        {L"long", REG_SZ, std::wstring(3000, L'Ж')},
    };
    for (const auto& c : cases) setString(c.name, c.data, c.type);

    const auto key = open();
    ASSERT_NE(key, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.name));
        EXPECT_EQ(key->readString(narrow(c.name)), narrow(c.data));
    }
}

TEST_F(RegistryTest, StoredBytesNeedNotEndWithNulNorHoldWholeCharacters) {
    // Gives the characters without a terminating NUL, which setString would add.
    const auto bytesOf = [](const std::wstring& text) {
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    };
    const std::wstring longText(700, L'ы');
    struct Case {
        const wchar_t* name;
        DWORD type;
        std::string bytes;
        std::string expected;
    };
    // "odd" is 5 bytes, two whole characters and half of a third, and the half is dropped. "long
    // odd" is 700 * 2 + 1 = 1401 bytes. "embedded" stores five characters but reads as "ab",
    // because reading stops at the first NUL.
    const Case cases[] = {
        {L"unterminated", REG_SZ, bytesOf(L"aбc"), "aбc"},
        {L"odd", REG_EXPAND_SZ, bytesOf(L"ab") + 'c', "ab"},
        // Longer than the first read, so the size the registry reports is used.
        {L"long odd", REG_SZ, bytesOf(longText) + 'c', narrow(longText)},
        {L"embedded", REG_SZ, bytesOf(std::wstring(L"ab\0c\0", 5)), "ab"},
        {L"nothing", REG_SZ, "", ""},
    };
    // "nothing" is written with zero bytes: the value exists without data, so it must read as an
    // empty string and not as missing.
    for (const auto& c : cases) setRaw(c.name, c.type, c.bytes.data(), c.bytes.size());

    const auto key = open();
    ASSERT_NE(key, nullptr);
    for (const auto& c : cases) EXPECT_EQ(key->readString(narrow(c.name)), c.expected) << narrow(c.name);
}

TEST_F(RegistryTest, OtherTypesAndMissingValuesThrowNamingTheValue) {
    const DWORD number = 7;
    setRaw(L"Число", REG_DWORD, &number, sizeof number);
    const ULONGLONG wide = 7;
    setRaw(L"qword", REG_QWORD, &wide, sizeof wide);
    setRaw(L"binary", REG_BINARY, "\1\2\3", 3);
    // The literal adds a NUL of its own, so the array holds a, NUL, b, NUL, NUL: two strings and
    // the empty one that ends a REG_MULTI_SZ list.
    const wchar_t several[] = L"a\0b\0";
    setRaw(L"several", REG_MULTI_SZ, several, sizeof several);

    const auto key = open();
    ASSERT_NE(key, nullptr);
    // A wrong type and a missing value both throw PlatformError, so the whole text is compared to
    // tell them apart. The empty name was not written above, so the default value counts as not
    // found too.
    const std::pair<std::string, std::string> cases[] = {
        {"Число", "Неверный тип данных значения \"Число\""},
        {"qword", "Неверный тип данных значения \"qword\""},
        {"binary", "Неверный тип данных значения \"binary\""},
        {"several", "Неверный тип данных значения \"several\""},
        {"нет такого", "Значение \"нет такого\" не найдено"},
        {"", "Значение \"\" не найдено"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        try {
            key->readString(name);
            // Reached only if readString returns; without it a read that throws nothing would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST_F(RegistryTest, NamesComeInTheRegistrysEnumerationOrder) {
    for (const wchar_t* name : {L"Я", L"b", L"C:\\1C\\Б\\", L"a", L"", L"ё"}) setString(name, L"t");
    setString(std::wstring(700, L'ш'), L"long name");

    std::vector<std::string> expected;
    // The registry limits a value name to 16383 characters, so with its NUL the longest one fits.
    wchar_t name[16384];
    for (DWORD index = 0;; ++index) {
        // The call takes the buffer's size in this variable and leaves the name's length in it,
        // without the NUL. It is set again for each index, or a short name would shrink the room
        // for the next.
        DWORD length = static_cast<DWORD>(std::size(name));
        if (RegEnumValueW(key_.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        expected.push_back(narrow(std::wstring_view(name, length)));
    }
    // Any error ends the loop above, not just the end of the list, so the count shows whether it
    // stopped early: six names from the list and the long one.
    ASSERT_EQ(expected.size(), 7u);

    const auto key = open();
    ASSERT_NE(key, nullptr);
    // Compared without sorting, because the order itself is under test: whatever RegEnumValueW
    // gave, the backend must give too.
    EXPECT_EQ(key->valueNames(), expected);
}

TEST_F(RegistryTest, OnePassGivesWhatNamesAndSingleReadsGive) {
    setString(L"C:\\1C\\Б\\", L"Бухгалтерия");
    setString(std::wstring(700, L'ш'), std::wstring(3000, L'д'), REG_EXPAND_SZ);
    const DWORD number = 7;
    setRaw(L"Число", REG_DWORD, &number, sizeof number);
    // Three bytes are one whole character, "a", and half of another, so this string goes through
    // the same trimming in both ways of reading.
    setRaw(L"odd", REG_SZ, "a\0b", 3);
    setString(L"", L"");

    const auto key = open();
    ASSERT_NE(key, nullptr);
    const auto values = key->stringValues();
    const auto names = key->valueNames();
    // The loop below pairs the two lists by index, so their sizes must agree first.
    ASSERT_EQ(values.size(), names.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(values[i].name, names[i]);
        // readString is the yardstick. Where it returns, the one pass must hold the same data;
        // where it throws, as for the number, the pass must leave data empty and carry the same
        // text in error. One unreadable value therefore does not cost the others.
        try {
            const std::string data = key->readString(names[i]);
            ASSERT_TRUE(values[i].data.has_value());
            EXPECT_EQ(*values[i].data, data);
        } catch (const PlatformError& error) {
            EXPECT_FALSE(values[i].data.has_value());
            EXPECT_EQ(values[i].error, error.what());
        }
    }
}

// Runs by position, on one thread or shared out, join up to the one pass.
TEST_F(RegistryTest, RunsByPositionJoinUpToOnePass) {
    // The lengths run from 0 to 29 * 40 = 1160 characters, so the runs meet empty, short and long
    // data. With the number below there are 31 values.
    for (int i = 0; i < 30; ++i) setString(L"C:\\База" + std::to_wstring(i) + L"\\", std::wstring(i * 40, L'ж'));
    const DWORD number = 7;
    setRaw(L"Число", REG_DWORD, &number, sizeof number);
    // Turns each value into "name|data", or "name|!error" when it has no data, so that names,
    // data, errors and order are compared in one go.
    const auto text = [](const std::vector<platform::StringValue>& values) {
        std::vector<std::string> out;
        for (const auto& value : values) out.push_back(value.name + "|" + value.data.value_or("!" + value.error));
        return out;
    };

    const auto key = open();
    ASSERT_NE(key, nullptr);
    const auto expected = text(key->stringValues());
    ASSERT_EQ(key->valueCount(), 31u);
    // The first run takes positions 0 to 12. The second asks for 100 from position 13 and must
    // give just the 18 that are left, as 13 + 18 = 31.
    auto joined = text(key->stringValuesAt(0, 13));
    for (const auto& line : text(key->stringValuesAt(13, 100))) joined.push_back(line);
    EXPECT_EQ(joined, expected);
    // A start equal to the count is allowed and gives an empty list.
    EXPECT_TRUE(key->stringValuesAt(31, 1).empty());
    // 31 does not divide evenly by 2, 4 or 8, and the joined result must keep the key's order
    // whichever thread finishes first.
    for (unsigned threads : {2u, 4u, 8u}) EXPECT_EQ(text(platform::readStringValues(*key, threads)), expected);

    // Values as stored, and subkeys, by position as well.
    const auto raw = key->rawValues();
    ASSERT_EQ(raw.size(), 31u);
    auto rawJoined = key->rawValuesAt(0, 13);
    for (auto& value : key->rawValuesAt(13, 100)) rawJoined.push_back(value);
    EXPECT_EQ(rawJoined, raw);
    for (unsigned threads : {2u, 4u, 8u}) EXPECT_EQ(platform::readRawValues(*key, threads), raw);
    // These subkeys are made after key was opened, so the reads below use keys opened afterwards.
    // The split at 7 leaves 13 of the 20 for the second run, which again asks for more than there
    // are.
    for (int i = 0; i < 20; ++i) registry_->makeKey(Hive::CurrentUser, narrow(path_) + "\\Ключ " + std::to_string(i));
    const auto subkeys = open()->subkeyNames();
    ASSERT_EQ(open()->subkeyCount(), 20u);
    auto subkeysJoined = open()->subkeyNamesAt(0, 7);
    for (auto& name : open()->subkeyNamesAt(7, 100)) subkeysJoined.push_back(name);
    EXPECT_EQ(subkeysJoined, subkeys);
    EXPECT_EQ(platform::readSubkeyNames(*open(), 4), subkeys);
}

TEST_F(RegistryTest, EmptyKeyHasNoNames) {
    const auto key = open();
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->valueNames().empty());
}

TEST_F(RegistryTest, MissingKeyIsNull) {
    // The parent exists and only the last part is missing. That is an ordinary answer, null or
    // false, and not an exception.
    EXPECT_EQ(open(L"\\Нет такого"), nullptr);
    EXPECT_FALSE(registry_->keyExists(Hive::CurrentUser, narrow(path_ + L"\\Нет такого")));
}

TEST_F(RegistryTest, AKeyThatMayNotBeReadIsAnErrorNotAMissingKey) {
    platform::win32::Key child;
    ASSERT_EQ(RegCreateKeyExW(key_.get(), L"Titles", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, child.put(), nullptr),
              ERROR_SUCCESS);
    // An empty access list lets no one in.
    SECURITY_DESCRIPTOR descriptor;
    // ACL is the header alone. Its size is enough here because no entry is added to the list.
    ACL acl;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(InitializeAcl(&acl, sizeof acl, ACL_REVISION));
    // TRUE says that a list is present. With FALSE the list would be ignored and the key would
    // stand open to everyone, which is how the last step of this test restores access.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, &acl, FALSE));
    // Access is checked when a handle is opened, so child keeps the full access it was given
    // above. That is what lets it change the security again at the end, after new opens are
    // refused.
    ASSERT_EQ(RegSetKeySecurity(child.get(), DACL_SECURITY_INFORMATION, &descriptor), ERROR_SUCCESS);

    const std::string path = narrow(path_ + L"\\Titles");
    try {
        registry_->openForRead(Hive::CurrentUser, path);
        ADD_FAILURE() << "opened, or taken for a missing key";
    } catch (const PlatformError& error) {
        // Only the start is compared, which must name the key; the reason after the colon is left
        // open.
        EXPECT_TRUE(std::string(error.what()).starts_with("Раздел \"" + path + "\": ")) << error.what();
    }
    // A refused open still shows that the key is there, so keyExists says true where openForRead
    // throws.
    EXPECT_TRUE(registry_->keyExists(Hive::CurrentUser, path));
    // No access list at all lets everyone in again, so the key can go.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, FALSE, nullptr, FALSE));
    EXPECT_EQ(RegSetKeySecurity(child.get(), DACL_SECURITY_INFORMATION, &descriptor), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ForwardSlashIsPartOfTheKeyName) {
    platform::win32::Key child;
    ASSERT_EQ(RegCreateKeyExW(key_.get(), L"a/b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, child.put(), nullptr),
              ERROR_SUCCESS);
    // Twelve bytes are the five letters of "slash" and the NUL, two bytes each.
    ASSERT_EQ(RegSetValueExW(child.get(), L"v", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"slash"), 12),
              ERROR_SUCCESS);

    // No key "a" exists, so Win32 took "a/b" as one name. The backend must do the same: if it
    // split at the slash, the second open would look for "b" inside "a" and find nothing.
    EXPECT_EQ(open(L"\\a"), nullptr);
    const auto key = open(L"\\a/b");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->readString("v"), "slash");
}

// The running account's hive is also HKEY_USERS\<its SID>, the way other
// accounts' hives are reached.
TEST_F(RegistryTest, UsersHiveReachesTheAccountBySid) {
    setString(L"title", L"Зарплата");
    const std::wstring sid = peers::processUserSid();
    ASSERT_FALSE(sid.empty());

    // The value was written through HKCU, so finding it under the SID proves that both names lead
    // to the same hive.
    const auto key = registry_->openForRead(Hive::Users, narrow(sid + L"\\" + path_));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->readString("title"), "Зарплата");
}

TEST_F(RegistryTest, LocalMachineHiveIsTheMachines) {
    EXPECT_NE(registry_->openForRead(Hive::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion"), nullptr);
    // path_ exists under HKCU but not here, so null shows that the hive argument is heeded.
    EXPECT_EQ(registry_->openForRead(Hive::LocalMachine, narrow(path_)), nullptr);
}

}  // namespace

TEST_F(RegistryTest, WritesCreateKeysReplaceValuesAndRemoveTrees) {
    const std::string below = narrow(path_) + "\\Новая\\База";
    {
        // Neither of the two lower keys exists yet; openForWrite makes both on the way down.
        const auto key = registry_->openForWrite(Hive::CurrentUser, below);
        key->writeString("C:\\1С\\Склад\\", "Склад");
        key->writeString("c:\\1с\\склад\\", "Склад 2");  // one value, letter case aside
        // Removing a value that is not there is answered with false, not with an exception.
        EXPECT_TRUE(key->removeValue("C:\\Other\\") == false);
    }
    const auto read = registry_->openForRead(Hive::CurrentUser, below);
    ASSERT_NE(read, nullptr);
    // Read by the first spelling, yet the data is from the second write: it replaced the value and
    // added none.
    EXPECT_EQ(read->readString("C:\\1С\\Склад\\"), "Склад 2");
    EXPECT_EQ(read->valueNames().size(), 1u);
    // An existing key keeps what it holds when opened for writing again.
    EXPECT_EQ(registry_->openForWrite(Hive::CurrentUser, below)->valueNames().size(), 1u);
    EXPECT_TRUE(registry_->openForWrite(Hive::CurrentUser, below)->removeValue("C:\\1С\\Склад\\"));

    // Takes the key together with the one beneath it. The second removal returns false because
    // nothing is left to remove.
    EXPECT_TRUE(registry_->removeTree(Hive::CurrentUser, narrow(path_) + "\\Новая"));
    EXPECT_EQ(registry_->openForRead(Hive::CurrentUser, below), nullptr);
    EXPECT_FALSE(registry_->removeTree(Hive::CurrentUser, narrow(path_) + "\\Новая"));
    EXPECT_NE(open(), nullptr);  // the key above stays

    // Made with the keys above it in one call, which says whether it made it.
    EXPECT_TRUE(registry_->makeKey(Hive::CurrentUser, below));
    EXPECT_FALSE(registry_->makeKey(Hive::CurrentUser, below));
    EXPECT_FALSE(registry_->makeKey(Hive::CurrentUser, narrow(path_) + "\\новая"));  // letter case aside
    EXPECT_NE(registry_->openForRead(Hive::CurrentUser, below), nullptr);
}

// Values of every type read back as stored, byte for byte, and written so;
// a tree reads whole, with its subkeys' names as the registry spells them.
TEST_F(RegistryTest, RawValuesAndTreesReadAndWriteExactly) {
    // The length is given because the bytes after the first are NULs, at which a plain C string
    // would end. On a little-endian machine 2a 00 00 00 is the number 42.
    const std::string dword("\x2a\0\0\0", 4), qword("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const std::string multi("a\0b\0\0\0c\0\0\0\0\0", 14), unterminated("x\0y\0", 4), odd("z\0w", 3);
    setRaw(L"dword", REG_DWORD, dword.data(), dword.size());
    setRaw(L"qword", REG_QWORD, qword.data(), qword.size());
    setRaw(L"multi", REG_MULTI_SZ, multi.data(), multi.size());
    setRaw(L"binary", REG_BINARY, "\x00\xff", 2);
    setRaw(L"unterminated", REG_SZ, unterminated.data(), unterminated.size());
    setRaw(L"odd", REG_EXPAND_SZ, odd.data(), odd.size());
    // The type is none of the REG_ constants. The registry keeps any number given as a type, and
    // the backend must hand it through unchanged.
    setRaw(L"", 0x20, "own", 3);
    platform::win32::Key child;
    // One call makes both levels, the second inside the first.
    ASSERT_EQ(RegCreateKeyExW(key_.get(), L"Пользователи\\Иванов", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, child.put(),
                              nullptr),
              ERROR_SUCCESS);
    // Sixteen bytes are seven letters and the NUL, two bytes each.
    ASSERT_EQ(RegSetValueExW(child.get(), L"Роль", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"Главный"), 16),
              ERROR_SUCCESS);
    child.reset();

    // Strings as the system keeps them (Wine adds terminators Windows does not).
    const auto stored = [&](const std::wstring& name) {
        // The first query has no buffer and asks for the size; the second fills the string. It
        // also sets bytes to the length really written, and the result is cut to that.
        DWORD type = 0, bytes = 0;
        EXPECT_EQ(RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, nullptr, &bytes), ERROR_SUCCESS);
        std::string data(bytes, '\0');
        EXPECT_EQ(RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes),
                  ERROR_SUCCESS);
        return platform::RawValue{narrow(name), type, data.substr(0, bytes)};
    };
    const std::vector<platform::RawValue> expected = {
        {"dword", REG_DWORD, dword},     {"qword", REG_QWORD, qword}, stored(L"multi"),
        {"binary", REG_BINARY, std::string("\x00\xff", 2)}, stored(L"unterminated"),
        {"odd", REG_EXPAND_SZ, odd},     {"", 0x20, "own"}};
    // This entry came from the system through stored(), so without the check it would be compared
    // only with itself. Further terminators may follow the expected bytes.
    EXPECT_EQ(expected[2].bytes.substr(0, multi.size()), multi);
    const auto tree = registry_->readTree(Hive::CurrentUser, narrow(path_));
    ASSERT_TRUE(tree);
    // The registry decides the order in which it lists values, so both sides are sorted by name
    // before they are compared.
    auto sorted = [](std::vector<platform::RawValue> values) {
        std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return values;
    };
    EXPECT_EQ(sorted(tree->values), sorted(expected));
    ASSERT_EQ(tree->subkeys.size(), 1u);
    EXPECT_EQ(tree->subkeys[0].name, "Пользователи");
    ASSERT_EQ(tree->subkeys[0].subkeys.size(), 1u);
    EXPECT_EQ(tree->subkeys[0].subkeys[0].name, "Иванов");
    // The expected bytes are UTF-16 with the low byte first: 13 04 is U+0413, the capital letter
    // that starts the word.
    EXPECT_EQ(tree->subkeys[0].subkeys[0].values,
              (std::vector<platform::RawValue>{{"Роль", REG_SZ, std::string("\x13\x04\x3b\x04\x30\x04\x32\x04\x3d\x04\x4b\x04\x39\x04\0\0", 16)}}));
    // A missing value gives nullopt here, where readString would throw.
    EXPECT_EQ(open()->readRaw("missing"), std::nullopt);
    EXPECT_EQ(open()->readRaw("qword"), (platform::RawValue{"qword", REG_QWORD, qword}));

    // Written back into a key of its own, each value is the same again.
    const std::string copy = narrow(path_) + "\\Копия";
    {
        // The copy lies under path_, so TearDown removes it, and it is made after readTree, so it
        // does not show up in the tree compared above.
        const auto key = registry_->openForWrite(Hive::CurrentUser, copy);
        for (const auto& value : expected) key->writeRaw(value);
    }
    // Wine completes unterminated strings as it writes them, the 32-bit half
    // differently: those are compared by their type alone.
    auto copied = sorted(registry_->openForRead(Hive::CurrentUser, copy)->rawValues());
    auto kept = sorted(expected);
    // Both lists are sorted alike, so index i stands for the same name in each; equal sizes keep
    // the index in range.
    ASSERT_EQ(copied.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(copied[i].name, kept[i].name);
        EXPECT_EQ(copied[i].type, kept[i].type);
        if (kept[i].name != "unterminated" && kept[i].name != "odd" && kept[i].name != "multi")
            EXPECT_EQ(copied[i].bytes, kept[i].bytes) << kept[i].name;
    }
    EXPECT_EQ(registry_->readTree(Hive::CurrentUser, narrow(path_) + "\\Нет такого"), std::nullopt);
}
