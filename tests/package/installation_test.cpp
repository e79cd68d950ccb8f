// Installation is all or nothing.
#include "package_fixture.h"
#include "updater/package/installation.h"

namespace package_test {
namespace {

using tilvar::updater::package::installFiles;

const std::string kProgram = "C:\\Tilvar\\";
const std::string kUpdate = std::string(kUpdateFolder) + "\\";

// A program folder and an extracted update: two files replace old ones, one
// is new, one bare name came twice (the later wins), one file stays untouched.
// Bytes and attributes of one file.
struct FileState {
    std::string bytes;
    std::uint32_t attributes = 0;
    bool operator==(const FileState&) const = default;
};

void put(platform::headless::MemoryFileTree& files, const std::string& path, FileState state) {
    files.files[path] = state.bytes;
    files.attributes[path] = state.attributes;
}

UpdateFolderFiles installedAndExtracted() {
    UpdateFolderFiles files;
    put(files, kProgram + "Tilvar.exe", {"old exe", platform::kArchiveAttribute});
    put(files, kProgram + "Tilvar.dll", {"old holder", platform::kReadOnlyAttribute});
    put(files, kProgram + "Tilvar.INI", {"[Options]", 0});
    put(files, kProgram + "notes.txt.kept", {"a file of the user's", 0});
    put(files, kUpdate + "Tilvar.exe", {"new exe", 0});
    put(files, kUpdate + "Tovrik.new", {"new updater", 0});
    put(files, kUpdate + "notes.txt", {"first notes", 0});
    put(files, kUpdate + "notes2.txt", {"second notes", 0});
    put(files, kUpdate + "version.new", {"1.1\r\n", 0});
    return files;
}

const std::vector<std::string> kExtracted = {kUpdate + "Tilvar.exe", kUpdate + "notes.txt", kUpdate + "Tovrik.new",
                                             kUpdate + "notes.txt"};

std::map<std::string, FileState> programFolder(const UpdateFolderFiles& files) {
    std::map<std::string, FileState> folder;
    for (const auto& [path, bytes] : files.files)
        if (path.rfind(kProgram, 0) == 0 && path.rfind(kUpdate, 0) != 0) folder[path] = {bytes, files.attributes.at(path)};
    return folder;
}

TEST(Installation, CopiesEveryFileAndLeavesNoKeptCopies) {
    UpdateFolderFiles files = installedAndExtracted();
    const auto result = installFiles(files, kExtracted, kProgram);
    ASSERT_TRUE(result.done);
    EXPECT_EQ(programFolder(files), (std::map<std::string, FileState>{
                                        {kProgram + "Tilvar.exe", {"new exe", 0}},
                                        {kProgram + "Tilvar.dll", {"old holder", platform::kReadOnlyAttribute}},
                                        {kProgram + "Tilvar.INI", {"[Options]", 0}},
                                        {kProgram + "notes.txt", {"first notes", 0}},
                                        {kProgram + "notes.txt.kept", {"a file of the user's", 0}},
                                        {kProgram + "Tovrik.new", {"new updater", 0}},
                                    }));
}

// Every create or copy the installation makes fails in turn: the program
// folder is exactly as before, and the failure names the file being installed.
TEST(Installation, AFailureAtAnyFileLeavesTheFolderAsItWas) {
    int calls = 0;
    {
        UpdateFolderFiles files = installedAndExtracted();
        ASSERT_TRUE(installFiles(files, kExtracted, kProgram).done);
        calls = files.calls;
    }
    ASSERT_EQ(calls, 5) << "one kept copy and four installing ones";
    for (int failing = 0; failing < calls; ++failing) {
        UpdateFolderFiles files = installedAndExtracted();
        const auto before = programFolder(files);
        files.failingCall = failing;
        const auto result = installFiles(files, kExtracted, kProgram);
        EXPECT_FALSE(result.done) << failing;
        EXPECT_EQ(programFolder(files), before) << "failing call " << failing;
        EXPECT_NE(std::find(kExtracted.begin(), kExtracted.end(), result.failedSource), kExtracted.end());
    }
}

// What Windows refuses: a program still running, a read-only target; also
// when the update itself replaced that target's name once already.
TEST(Installation, ARefusedTargetPutsEverythingBack) {
    const struct {
        const char* what;
        std::vector<std::string> extracted;
        std::string busy;
    } cases[] = {
        {"main program still running", {kUpdate + "Tovrik.new", kUpdate + "Tilvar.exe"}, kProgram + "Tilvar.exe"},
        {"read-only target", {kUpdate + "Tilvar.exe", kUpdate + "notes.txt", kUpdate + "Tilvar.dll"}, ""},
    };
    for (const auto& c : cases) {
        UpdateFolderFiles files = installedAndExtracted();
        put(files, kUpdate + "Tilvar.dll", {"new holder", 0});
        if (!c.busy.empty()) files.locked.insert(c.busy);
        const auto before = programFolder(files);
        const auto result = installFiles(files, c.extracted, kProgram);
        EXPECT_FALSE(result.done) << c.what;
        EXPECT_EQ(result.failedSource, c.extracted.back()) << c.what;
        EXPECT_EQ(programFolder(files), before) << c.what;
    }
}

}  // namespace
}  // namespace package_test
