/*
 * Tests reaching another account's registry through its hive file, using the real registry. SetUp
 * builds a key under the current user, saves it as the profile's NTUSER.DAT and registers that
 * profile in the ProfileList; HiveAccess then has to find the file, load it under HKEY_USERS and
 * unload it when the reached account is let go. One test follows that path, the other locks the
 * file and expects a message instead. The privileges have to be enabled before a hive is saved or
 * loaded.
 */
#include <gtest/gtest.h>

#include "app/accounts/hive_access.h"
#include "app/infobases/titles_key.h"
#include "peers.h"
#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"

namespace {

using platform::Hive;
using platform::narrow;
using platform::widen;
using namespace tilvar;

// A second account's profile, made as Windows makes one: a ProfileList
// entry for a made-up SID whose folder, named through an environment
// variable, holds a hive file written with RegSaveKeyW.
class HiveFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saving and loading hives needs the backup and restore privileges, so without them
        // nothing below can work.
        ASSERT_TRUE(hiveFiles_->enablePrivileges());
        ASSERT_TRUE(CreateDirectoryW((profiles_.path() + L"buh").c_str(), nullptr));
        // The process id keeps runs at the same time from sharing the key.
        const std::wstring source = L"Software\\TilvarHiveSource-" + std::to_wstring(GetCurrentProcessId());
        {
            // The block closes both keys before the source tree is deleted.
            platform::win32::Key titles;
            ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (source + L"\\" + widen(kTitlesKey)).c_str(), 0, nullptr, 0,
                                      KEY_ALL_ACCESS, nullptr, titles.put(), nullptr),
                      ERROR_SUCCESS);
            const std::wstring title = L"Бухгалтерия";
            // The size is in bytes and includes the terminating null: 11 letters and the null make
            // 12 * 2 = 24.
            RegSetValueExW(titles.get(), L"C:\\1C\\Бух\\", 0, REG_SZ, reinterpret_cast<const BYTE*>(title.c_str()),
                           static_cast<DWORD>((title.size() + 1) * sizeof(wchar_t)));
            platform::win32::Key top;
            ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, source.c_str(), 0, KEY_READ, top.put()), ERROR_SUCCESS);
            // The saved key becomes the root of the hive, so the titles key lies directly below
            // it, as in a real profile. RegSaveKeyW refuses an existing file, which the fresh
            // folder rules out.
            ASSERT_EQ(RegSaveKeyW(top.get(), hiveFile().c_str(), nullptr), ERROR_SUCCESS);
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, source.c_str());
        SetEnvironmentVariableW(L"TILVAR_TEST_PROFILES", profiles_.path().c_str());
        // Creates the profile's key; it is opened again natively below to store the path as
        // REG_EXPAND_SZ.
        registry_->openForWrite(Hive::LocalMachine, profileKey_);
        platform::win32::Key profile;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, widen(profileKey_).c_str(), 0, KEY_WRITE, profile.put()),
                  ERROR_SUCCESS);
        // No backslash follows the variable because its value already ends in one.
        const std::wstring folder = L"%TILVAR_TEST_PROFILES%buh";
        RegSetValueExW(profile.get(), L"ProfileImagePath", 0, REG_EXPAND_SZ,
                       reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    }
    void TearDown() override {
        // Clears up after a test that stopped with the hive loaded; otherwise the call fails
        // harmlessly. It must come before the temporary folder goes, since a loaded hive keeps its
        // file open.
        RegUnLoadKeyW(HKEY_USERS, widen(loadedName()).c_str());
        registry_->removeTree(Hive::LocalMachine, profileKey_);
    }

    std::wstring hiveFile() const { return profiles_.path() + L"buh\\NTUSER.DAT"; }
    std::string loadedName() const { return std::string(kLoadedHivePrefix) + sid_; }
    // The part below is either empty, for the hive's root, or starts with a backslash.
    LSTATUS openLoaded(const std::string& below, platform::win32::Key& key) const {
        return RegOpenKeyExW(HKEY_USERS, widen(loadedName() + below).c_str(), 0, KEY_READ, key.put());
    }

    // The last number stays within 1000 to 1999: process 4312 gives 1312.
    const std::string sid_ = "S-1-5-21-1111-2222-3333-" + std::to_string(1000 + GetCurrentProcessId() % 1000);
    // Uses sid_, so it must stay declared after it.
    const std::string profileKey_ = std::string(kProfileListKey) + "\\" + sid_;
    peers::TempFolder profiles_{L"TilvarProfiles"};
    std::unique_ptr<platform::Registry> registry_ = platform::win32::makeRegistry();
    std::unique_ptr<platform::HiveFiles> hiveFiles_ = platform::win32::makeHiveFiles();
    std::unique_ptr<platform::Files> files_ = platform::win32::makeFiles();
    std::unique_ptr<platform::TextRules> rules_ = platform::win32::makeTextRules();
};

TEST_F(HiveFilesTest, SecondAccountIsReachedFromItsHiveFileAndUnloadedWhenLetGo) {
    HiveAccess access(*registry_, hiveFiles_.get(), *files_);
    access.enablePrivileges();
    ASSERT_TRUE(access.privileged());
    const AccountEntry buh{"buh", sid_, true, {}};
    EXPECT_EQ(access.sourceOf(buh, "root"), HiveSource::File);
    {
        // The hive stays loaded as long as this object lives. It is declared first in the block
        // and so destroyed last, after the keys opened below; an open key would keep Windows from
        // unloading the hive.
        std::optional<ReachedAccount> reached = access.reach(buh, "root");
        ASSERT_TRUE(reached);
        EXPECT_EQ(reached->root.prefix, loadedName() + "\\");
        const TitlesRead read = readTitles(*registry_, *rules_, reached->root);
        ASSERT_EQ(read.entries.size(), 1u);
        EXPECT_EQ(read.entries[0].title, "Бухгалтерия");
        // An Add into the account, seen under HKEY_USERS while it is loaded.
        registry_->openForWrite(Hive::Users, reached->root.key(kTitlesKey))->writeString("D:\\Новая\\", "Новая");
        platform::win32::Key titles;
        ASSERT_EQ(openLoaded("\\" + std::string(kTitlesKey), titles), ERROR_SUCCESS);
        EXPECT_EQ(RegQueryValueExW(titles.get(), L"D:\\Новая\\", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        platform::win32::Key bySid;
        // The bare SID is the name Windows itself uses for a logged-on user's hive, so it must
        // stay free.
        EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, widen(sid_).c_str(), 0, KEY_READ, bySid.put()), ERROR_FILE_NOT_FOUND);
    }
    platform::win32::Key gone;
    // The root of the hive is no longer found, which shows it was unloaded at the end of the
    // block.
    EXPECT_EQ(openLoaded("", gone), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(access.takeMessages().empty());
}

TEST_F(HiveFilesTest, HiveFileInUseIsRefusedWithTheAccountsNameAndNothingLoaded) {
    HiveAccess access(*registry_, hiveFiles_.get(), *files_);
    access.enablePrivileges();
    // Opened with no sharing, so that loading the hive fails as it does for a file in use.
    platform::win32::Handle held(CreateFileW(hiveFile().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(access.reach(AccountEntry{"buh", sid_, true, {}}, "root"));
    const std::vector<std::string> messages = access.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    // Only the beginning is compared; the reason after the colon is left open.
    EXPECT_EQ(messages[0].rfind("Реестр пользователя \"buh\" не загружен из файла профиля: ", 0), 0u) << messages[0];
    platform::win32::Key none;
    EXPECT_EQ(openLoaded("", none), ERROR_FILE_NOT_FOUND);
}

}  // namespace
