// Archives made by real archivers extract to what `unzip -j -o` makes of
// them, less the names without a dot.
#include <map>

#include "package_fixture.h"

namespace package_test {
namespace {

using tilvar::updater::package::extractArchive;
using tilvar::updater::package::ExtractionOutcome;

// Files of several shapes: sub-folders, one bare name in two folders, names
// without a dot, an empty file, data that deflates well and data that does not.
void makeSourceTree(const fs::path& root) {
    std::string text, noise;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " of the news\n";
    unsigned seed = 7;
    for (int i = 0; i < 300000; ++i) noise += static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    writeBytes(root / "src/Tilvar.exe", noise);
    writeBytes(root / "src/Tilvar.rtf", text);
    writeBytes(root / "src/empty.txt", "");
    writeBytes(root / "src/README", "no dot: not installed");
    writeBytes(root / "src/docs/dup.txt", "first");
    writeBytes(root / "src/docs/deeper/more/Tovrik.new", noise.substr(1000, 5000));
    writeBytes(root / "src/later/dup.txt", "the other dup.txt");
    writeBytes(root / "src/later/Makefile", "no dot either");
}

// What unzip makes of the archive, by bare name, names with a dot only.
std::map<std::string, std::string> unzipped(const fs::path& folder, const fs::path& archive) {
    const fs::path out = folder / "unzipped";
    fs::create_directories(out);
    runIn(folder, std::string(TILVAR_UNZIP) + " -j -o -qq '" + archive.string() + "' -d '" + out.string() + "'");
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        if (name.find('.') != std::string::npos) files[name] = readBytes(entry.path());
    }
    fs::remove_all(out);
    return files;
}

// Python writes to a pipe without seeking, so every entry carries a data
// descriptor. The ZIP64 forms: `zip -fz` writes the ZIP64 end records,
// force_zip64 the local ZIP64 sizes, and with Python's ZIP64 threshold
// lowered to 0 every directory entry keeps its sizes and offset in the ZIP64
// extra block, as it would beyond 4 GiB.
const char* const kPythonStreaming = R"(import os, sys, zipfile
everywhere = 'ZIP64_EVERYWHERE' in os.environ
if everywhere:
    zipfile.ZIP64_LIMIT = 0
with zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED) as z:
    for root, dirs, names in sorted(os.walk('src')):
        for name in sorted(names):
            path = os.path.join(root, name)
            with open(path, 'rb') as f, z.open(path, 'w', force_zip64=everywhere or name.endswith('.exe')) as out:
                out.write(f.read())
)";

struct Archiver {
    const char* name;
    std::string command;  // run in the folder holding src/, makes made.zip
};

class RealArchivers : public ::testing::TestWithParam<Archiver> {};

TEST_P(RealArchivers, ExtractLikeUnzipJunkingPaths) {
    TempFolder folder;
    makeSourceTree(folder.path());
    writeBytes(folder / "streaming.py", kPythonStreaming);
    runIn(folder.path(), GetParam().command);
    const std::string archive = readBytes(folder / "made.zip");
    ASSERT_FALSE(archive.empty());

    UpdateFolderFiles files;
    RecordingEvents events;
    const auto result = extractArchive(archive, kUpdateFolder, files, events);
    ASSERT_EQ(result.outcome, ExtractionOutcome::Done);

    std::map<std::string, std::string> extracted;
    for (const auto& [path, bytes] : files.files) {
        ASSERT_EQ(path.rfind(std::string(kUpdateFolder) + "\\", 0), 0u) << path;
        extracted[path.substr(std::string(kUpdateFolder).size() + 1)] = bytes;
    }
    EXPECT_EQ(extracted, unzipped(folder.path(), folder / "made.zip"));
    // The later of the two in the archive wins, whichever order the archiver took.
    std::string laterDup;
    for (const auto& entry : tilvar::updater::package::readZipDirectory(archive))
        if (entry.name.ends_with("/dup.txt")) laterDup = readBytes(folder / entry.name);
    EXPECT_EQ(extracted.at("dup.txt"), laterDup);
    // dup.txt comes twice, in archive order; the window was told of each file.
    EXPECT_EQ(std::count(result.extractedFiles.begin(), result.extractedFiles.end(),
                         std::string(kUpdateFolder) + "\\dup.txt"),
              2);
    EXPECT_EQ(events.started, result.extractedFiles);
    EXPECT_EQ(events.totals.back(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    , RealArchivers,
    ::testing::Values(Archiver{"InfoZip", std::string(TILVAR_ZIP) + " -q -r made.zip src"},
                      Archiver{"InfoZipZip64", std::string(TILVAR_ZIP) + " -q -r -fz made.zip src"},
                      Archiver{"InfoZipStored", std::string(TILVAR_ZIP) + " -q -r -0 made.zip src"},
                      Archiver{"SevenZip", std::string(TILVAR_7Z) + " a -tzip -bd made.zip src"},
                      Archiver{"SevenZipStored", std::string(TILVAR_7Z) + " a -tzip -mx=0 -bd made.zip src"},
                      Archiver{"PythonDataDescriptors", std::string(TILVAR_PYTHON) + " streaming.py | cat >made.zip"},
                      Archiver{"PythonZip64Directory",
                               "ZIP64_EVERYWHERE=1 " + std::string(TILVAR_PYTHON) + " streaming.py | cat >made.zip"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file the archiver stored as read-only stays so.
TEST(RealArchiverAttributes, KeptFromTheArchive) {
    TempFolder folder;
    writeBytes(folder / "src/locked.dll", "read-only");
    writeBytes(folder / "src/open.dll", "writable");
    fs::permissions(folder / "src/locked.dll", fs::perms::owner_read | fs::perms::group_read);
    runIn(folder.path(), std::string(TILVAR_ZIP) + " -q -r made.zip src");
    UpdateFolderFiles files;
    RecordingEvents events;
    ASSERT_EQ(extractArchive(readBytes(folder / "made.zip"), kUpdateFolder, files, events).outcome,
              ExtractionOutcome::Done);
    EXPECT_TRUE(files.attributes.at(std::string(kUpdateFolder) + "\\locked.dll") & platform::kReadOnlyAttribute);
    EXPECT_FALSE(files.attributes.at(std::string(kUpdateFolder) + "\\open.dll") & platform::kReadOnlyAttribute);
}

}  // namespace
}  // namespace package_test
