/*
 * Takes an update through the real Windows backends: checking the signed archive, extracting it to
 * one folder and installing the files into another. The tests on the archive find it through an
 * environment variable and are skipped when that is not set. The remaining tests make their own
 * files and check the single operations that installing rests on: creating, copying, putting back
 * and removing. Extraction hands its list of files to the installation, which must either replace
 * them all or leave the old ones in place.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "peers.h"
#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"
#include "updater/package/extraction.h"
#include "updater/package/installation.h"
#include "updater/package/signed_archive.h"
#include "updater/package/trusted_key.h"

namespace {

using platform::narrow;

// The update location the Wine test script makes with the maker's tool and
// the build's key; without it (the program run alone) there is nothing to check.
TEST(MakersUpdate, VerifiesThroughCngAndRefusesAFlippedBit) {
    const char* location = std::getenv("TILVAR_SIGNED_UPDATE");
    if (!location) GTEST_SKIP() << "TILVAR_SIGNED_UPDATE names no update location";
    const auto store = platform::win32::makeFileStore();
    const std::optional<std::string> archive = store->read(std::string(location) + "\\Tilvar.zip");
    const std::optional<std::string> versionFile = store->read(std::string(location) + "\\version.new");
    ASSERT_TRUE(archive && versionFile);
    // The version is the first line of the file: "1.1" followed by a line break and more text
    // gives "1.1". Without a line break the whole content is taken.
    const std::string version = versionFile->substr(0, versionFile->find("\r\n"));
    ASSERT_EQ(version, "1.1");

    const auto check = platform::win32::makeSignatureCheck();
    const std::string_view key = tilvar::updater::package::trustedUpdateKey();
    EXPECT_TRUE(tilvar::updater::package::isSignedUpdate(*archive, version, key, *check));
    // The archive is unchanged here, so the refusal shows that the signature covers the version as
    // well.
    EXPECT_FALSE(tilvar::updater::package::isSignedUpdate(*archive, "1.2", key, *check));
    // A bit in the first file's data, in the directory, and in the signature.
    for (const std::size_t at : {std::size_t{40}, archive->size() / 2, archive->size() - 30, archive->size() - 1}) {
        // Each round starts from a fresh copy, so a single bit is the only difference. XOR with
        // 0x10 changes bit 4 alone: 0x4D becomes 0x5D.
        std::string flipped = *archive;
        flipped[at] ^= 0x10;
        EXPECT_FALSE(tilvar::updater::package::isSignedUpdate(flipped, version, key, *check)) << "bit flipped at " << at;
    }
}

class QuietEvents : public tilvar::updater::package::ExtractionEvents {
public:
    void fileStarting(const std::string&) override {}
    // Answering true lets the extraction run to its end.
    bool fileProgress(int) override { return true; }
    void totalProgress(int) override {}
};

// The whole way on the real backends: checked with CNG, inflated by the
// built-in zlib, written and installed through the Windows file calls; then
// a read-only target makes the installation put everything back.
TEST(MakersUpdate, ExtractsAndInstallsAllOrNothing) {
    const char* location = std::getenv("TILVAR_SIGNED_UPDATE");
    if (!location) GTEST_SKIP() << "TILVAR_SIGNED_UPDATE names no update location";
    const auto store = platform::win32::makeFileStore();
    const std::optional<std::string> archive = store->read(std::string(location) + "\\Tilvar.zip");
    ASSERT_TRUE(archive);
    const peers::TempFolder update(L"Тилвар Update"), program(L"Тилвар программа");
    // Both names also occur in the update, so the installation has to replace existing files.
    program.file(L"Tilvar.exe", "old program");
    program.file(L"Tovrik.new", "old updater");

    const auto check = platform::win32::makeSignatureCheck();
    const auto files = platform::win32::makeFileTree();
    QuietEvents events;
    std::string updateFolder = narrow(update.path());
    // Takes off the trailing backslash: the extraction gets its folder without one, while the
    // installation below gets its folder with one.
    updateFolder.pop_back();
    const auto extraction = tilvar::updater::package::extractSignedUpdate(
        *archive, "1.1", tilvar::updater::package::trustedUpdateKey(), *check, updateFolder, *files, events);
    ASSERT_EQ(extraction.outcome, tilvar::updater::package::ExtractionOutcome::Done);
    ASSERT_EQ(extraction.extractedFiles.size(), 2u);

    const std::string programFolder = narrow(program.path());
    // Only this target refuses to be replaced. If Tilvar.exe was replaced before it, the old
    // content has to come back.
    SetFileAttributesW((program.path() + L"Tovrik.new").c_str(), FILE_ATTRIBUTE_READONLY);
    auto installation = tilvar::updater::package::installFiles(*files, extraction.extractedFiles, programFolder);
    EXPECT_FALSE(installation.done);
    EXPECT_EQ(store->read(programFolder + "Tilvar.exe"), "old program");
    EXPECT_EQ(store->read(programFolder + "Tovrik.new"), "old updater");
    // The copy set aside for putting back must not stay behind after the failure.
    EXPECT_FALSE(files->fileExists(programFolder + "Tilvar.exe.kept"));

    SetFileAttributesW((program.path() + L"Tovrik.new").c_str(), FILE_ATTRIBUTE_NORMAL);
    // Uses the same extracted files again, so the failed attempt must have left them where they
    // were.
    installation = tilvar::updater::package::installFiles(*files, extraction.extractedFiles, programFolder);
    EXPECT_TRUE(installation.done);
    EXPECT_EQ(store->read(programFolder + "Tilvar.exe"), "MZ new program");
    EXPECT_EQ(store->read(programFolder + "Tovrik.new"), "new updater");
    // Exactly the two programs remain, with no set-aside copy or temporary file beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.path()), std::filesystem::directory_iterator()),
              2);
}

class InstallingFilesTest : public ::testing::Test {
protected:
    // The folder goes with the fixture, which cannot remove read-only files.
    ~InstallingFilesTest() override {
        // The destructor's body runs before the members are destroyed, so the attributes are
        // cleared while the folder still exists.
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    std::string path(const std::wstring& name) const { return narrow(folder_.path() + name); }
    std::string read(const std::wstring& name) const { return store_->read(path(name)).value_or("(missing)"); }
    DWORD attributes(const std::wstring& name) const { return GetFileAttributesW((folder_.path() + name).c_str()); }
    std::size_t fileCount() const {
        // Counts the entries directly in the folder, subfolders included.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_.path()),
                                                      std::filesystem::directory_iterator()));
    }

    peers::TempFolder folder_{L"Тилвар обновление"};
    std::unique_ptr<platform::FileTree> files_ = platform::win32::makeFileTree();
    std::unique_ptr<platform::FileStore> store_ = platform::win32::makeFileStore();
};

TEST_F(InstallingFilesTest, CreateReplacesEvenAReadOnlyHiddenFileAndKeepsTheGivenAttributes) {
    // The second round meets the read-only, hidden file left by the first. Windows refuses to
    // overwrite such a file with a plain CREATE_ALWAYS, so create() has to get past the
    // attributes.
    for (const char* content : {"first", "second"}) {
        const auto writer = files_->create(path(L"Справка.rtf"));
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->write(content));
        ASSERT_TRUE(writer->finish(platform::kReadOnlyAttribute | platform::kHiddenAttribute));
    }
    EXPECT_EQ(read(L"Справка.rtf"), "second");
    constexpr DWORD kGiven = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    // The system bit is in the mask to show that it was not set. A missing file would fail as
    // well, since its attributes read as all ones.
    EXPECT_EQ(attributes(L"Справка.rtf") & (kGiven | FILE_ATTRIBUTE_SYSTEM), kGiven);
}

// What installing relies on: a copy is refused by a read-only target and by
// one held open without delete sharing (as a running program is), and then
// leaves the target and the folder as they were.
TEST_F(InstallingFilesTest, CopyIsRefusedWholeByAReadOnlyOrBusyTarget) {
    folder_.file(L"new.exe", "new");
    folder_.file(L"locked.exe", "old locked");
    folder_.file(L"busy.exe", "old busy");
    SetFileAttributesW((folder_.path() + L"locked.exe").c_str(), FILE_ATTRIBUTE_READONLY);
    // Sharing for reading only: others may read the file but not write, replace or delete it. That
    // is why its content can still be checked below while the handle is open.
    const platform::win32::Handle busy(CreateFileW((folder_.path() + L"busy.exe").c_str(), GENERIC_READ,
                                                   FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(busy.get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(files_->copy(path(L"new.exe"), path(L"locked.exe")));
    EXPECT_FALSE(files_->copy(path(L"new.exe"), path(L"busy.exe")));
    EXPECT_EQ(read(L"locked.exe"), "old locked");
    EXPECT_EQ(read(L"busy.exe"), "old busy");
    // The three are new.exe, locked.exe and busy.exe.
    EXPECT_EQ(fileCount(), 3u) << "no temporary file left behind";

    // The same source copies well to a free name, so the refusals came from the targets.
    EXPECT_TRUE(files_->copy(path(L"new.exe"), path(L"fresh.exe")));
    EXPECT_EQ(read(L"fresh.exe"), "new");
}

TEST_F(InstallingFilesTest, PutBackAndRemoveIgnoreReadOnly) {
    folder_.file(L"Tilvar.exe", "new, read-only");
    folder_.file(L"Tilvar.exe.kept", "old");
    SetFileAttributesW((folder_.path() + L"Tilvar.exe").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(files_->putBack(path(L"Tilvar.exe.kept"), path(L"Tilvar.exe")));
    EXPECT_EQ(read(L"Tilvar.exe"), "old");
    // Putting back moves the file, so the kept name is gone afterwards.
    EXPECT_FALSE(files_->fileExists(path(L"Tilvar.exe.kept")));
    // Set again because the file now in place came from the kept one, which was not read-only.
    SetFileAttributesW((folder_.path() + L"Tilvar.exe").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(files_->removeFile(path(L"Tilvar.exe")));
    EXPECT_FALSE(files_->fileExists(path(L"Tilvar.exe")));
}

}  // namespace
