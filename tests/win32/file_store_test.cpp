/*
 * Exercises the Win32 file store on a real temporary folder. The fixture gives a test its own
 * folder and store; the test puts files in place with the folder helper and then reads or replaces
 * them through the store. A replacement is obtained from replace, filled by write and takes effect
 * at commit; destroying it earlier gives it up. Where a file is replaced, or the attempt fails,
 * the folder is listed as well, so a leftover temporary file fails the test even when the contents
 * are right.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "peers.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"

namespace {

using platform::narrow;

class FileStoreTest : public ::testing::Test {
protected:
    // Every file of the folder, so that a temporary file left behind shows.
    std::vector<std::wstring> names() const {
        // The order of a directory listing is unspecified; no sorting is needed because the tests
        // expect a single name.
        std::vector<std::wstring> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            found.push_back(entry.path().filename().wstring());
        return found;
    }

    peers::TempFolder folder_{L"Тилвар замена"};
    // Built from folder_, so it must be declared after it. The path already ends in a separator.
    std::string target_ = narrow(folder_.path() + L"Настройка.INI");
    std::unique_ptr<platform::FileStore> store_ = platform::win32::makeFileStore();
};

TEST_F(FileStoreTest, CommitReplacesTheFileWhole) {
    EXPECT_EQ(store_->read(target_), std::nullopt);
    folder_.file(L"Настройка.INI", "old contents, longer than the new");
    {
        auto replacement = store_->replace(target_);
        replacement->write("new ");
        // The explicit length keeps the leading zero byte, at which a plain literal would end.
        // These 4 bytes after the 4 of "new " make the 8 read back below.
        replacement->write(std::string("\0\xC1\r\n", 4));
        EXPECT_EQ(store_->read(target_), "old contents, longer than the new");  // untouched until the commit
        replacement->commit();
    }
    EXPECT_EQ(store_->read(target_), std::string("new \0\xC1\r\n", 8));
    EXPECT_EQ(names(), std::vector<std::wstring>{L"Настройка.INI"});
}

TEST_F(FileStoreTest, WithoutACommitTheOldFileStaysAndTheTemporaryGoes) {
    folder_.file(L"Настройка.INI", "old");
    // The replacement is a temporary object destroyed at the end of this statement, so it is
    // already given up when the next lines look.
    store_->replace(target_)->write("half of the new fi");
    EXPECT_EQ(store_->read(target_), "old");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"Настройка.INI"});
}

TEST_F(FileStoreTest, AFailedCommitKeepsTheOldFileAndRemovesTheTemporary) {
    const std::wstring path = folder_.file(L"Настройка.INI", "old");
    {
        // Open elsewhere without delete sharing: it cannot be replaced meanwhile.
        const platform::win32::Handle held(
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        auto replacement = store_->replace(target_);
        replacement->write("new");
        // On leaving the block the replacement goes before the held handle, so its clean-up has to
        // work while the target is still locked.
        EXPECT_THROW(replacement->commit(), platform::PlatformError);
    }
    EXPECT_EQ(store_->read(target_), "old");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"Настройка.INI"});
}

TEST_F(FileStoreTest, OnlyAFileThatIsNotThereReadsAsNone) {
    EXPECT_EQ(store_->read(narrow(folder_.path() + L"нет.INI")), std::nullopt);
    // Here the folder is missing too, which Windows reports with a different error code than a
    // missing file.
    EXPECT_EQ(store_->read(narrow(folder_.path() + L"нет\\Tilvar.INI")), std::nullopt);
    // An empty file is present, so it gives an empty string and not nullopt.
    EXPECT_EQ(store_->read(narrow(folder_.file(L"Пустой.INI", ""))), "");
}

TEST_F(FileStoreTest, AFileHeldWithoutReadSharingFailsToReadNamingIt) {
    const std::wstring path = folder_.file(L"Настройка.INI", "[Setup]\r\nReport=0\r\n");
    {
        // A share mode of 0 makes any other open of the file fail until the handle closes at the
        // end of the block.
        const platform::win32::Handle held(
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        try {
            store_->read(target_);
            ADD_FAILURE() << "read as if it were whole";
        } catch (const platform::PlatformError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(target_ + ": ")) << error.what();
        }
    }
    EXPECT_EQ(store_->read(target_), "[Setup]\r\nReport=0\r\n");
}

TEST_F(FileStoreTest, AReadOnlyFileIsNotReplaced) {
    const std::wstring path = folder_.file(L"Настройка.INI", "old");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // The refusal must come from replace itself, before anything is written.
    EXPECT_THROW(store_->replace(target_), platform::PlatformError);
    // Taken before the next line clears it, to tell whether the refused replace left the attribute
    // alone.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // so the folder can go
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(store_->read(target_), "old");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"Настройка.INI"});
}

TEST_F(FileStoreTest, AMissingFolderFailsAtOnce) {
    EXPECT_THROW(store_->replace(narrow(folder_.path() + L"нет\\Tilvar.INI")), platform::PlatformError);
}

}  // namespace
