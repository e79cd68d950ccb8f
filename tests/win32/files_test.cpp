/*
 * Tests the Win32 file queries and operations on a real temporary folder, and the telling of
 * network paths on plain strings. The fixture supplies the folder and the object under test; paths
 * go in as narrow strings converted from wide ones. The tests keep two outcomes apart: an ordinary
 * "no" is returned as false, while a question the system cannot answer throws.
 */
#include <gtest/gtest.h>

#include "peers.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/win32/backends.h"

namespace {

using platform::narrow;

class FilesTest : public ::testing::Test {
protected:
    peers::TempFolder folder_{L"Тилвар файлы"};
    std::unique_ptr<platform::Files> files_ = platform::win32::makeFiles();
};

TEST_F(FilesTest, FilesAndFoldersAreTold) {
    const std::string file = narrow(folder_.file(L"1Cv7.Файл"));
    const std::string folder = narrow(folder_.path());
    const std::string missing = narrow(folder_.path() + L"нет");

    EXPECT_TRUE(files_->fileExists(file));
    EXPECT_FALSE(files_->folderExists(file));
    EXPECT_TRUE(files_->folderExists(folder));
    // The folder's path ends in a backslash; cutting the last character checks that the form
    // without it is accepted too.
    EXPECT_TRUE(files_->folderExists(folder.substr(0, folder.size() - 1)));
    EXPECT_FALSE(files_->fileExists(folder));
    EXPECT_FALSE(files_->fileExists(missing));
    EXPECT_FALSE(files_->folderExists(missing));
}

TEST_F(FilesTest, ACheckThatFailsIsAnErrorNotANo) {
    // Windows forbids these characters in names, so the query fails with something other than "not
    // found", and false would hide that.
    for (const std::string& path : {narrow(folder_.path()) + "a<b>.ib", narrow(folder_.path()) + "a|b.ib"})
        EXPECT_THROW(files_->fileExists(path), platform::PlatformError) << path;
}

TEST_F(FilesTest, RemoveDeletesOnlyWhatExists) {
    const std::string file = narrow(folder_.file(L"старый.txt"));
    EXPECT_TRUE(files_->removeFile(file));
    EXPECT_FALSE(files_->fileExists(file));
    EXPECT_FALSE(files_->removeFile(file));
}

TEST_F(FilesTest, RenameMovesButNeverReplaces) {
    const std::string from = narrow(folder_.file(L"новый.txt", "new"));
    const std::string to = narrow(folder_.path() + L"цель.txt");
    EXPECT_TRUE(files_->renameFile(from, to));
    EXPECT_FALSE(files_->fileExists(from));
    EXPECT_TRUE(files_->fileExists(to));

    const std::string other = narrow(folder_.file(L"другой.txt", "other"));
    // The target exists since the first rename, so the result is false and the source must stay
    // where it was.
    EXPECT_FALSE(files_->renameFile(other, to));
    EXPECT_TRUE(files_->fileExists(other));
}

TEST_F(FilesTest, ExecutablePathIsThisProgram) {
    const std::string path = files_->executablePath();
    EXPECT_TRUE(files_->fileExists(path)) << path;
    // Holds only while the test program is built under this name.
    EXPECT_TRUE(path.ends_with("\\tilvar_win32_tests.exe")) << path;
}

TEST_F(FilesTest, NetworkPathsAreToldFromLocalOnes) {
    const std::pair<std::string, bool> cases[] = {
        {"\\\\server\\share\\1C\\База", true},
        {"//server/share/1C", true},
        {"\\\\?\\UNC\\server\\share", true},
        {"\\\\?\\C:\\1C\\База", false},
        {"\\\\.\\C:\\1C", false},
        {"C:\\1C\\База", false},
        {"c:/1C", false},
        {"1C\\База", false},
        {"", false},
    };
    for (const auto& [path, network] : cases) EXPECT_EQ(files_->isNetworkPath(path), network) << path;
}

}  // namespace
