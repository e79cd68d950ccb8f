// Extraction: names, damage, limits, cancel and failed writes.
#include "package_fixture.h"
#include "updater/package/file_names.h"

namespace package_test {
namespace {

using tilvar::updater::package::extractArchive;
using tilvar::updater::package::ExtractionOutcome;
using tilvar::updater::package::ZipLimits;

// An archive with the given entry names (each holding "data"), written by
// Python's zipfile, which takes any name.
std::string archiveNamed(const std::vector<std::string>& names, const std::string& options = "") {
    TempFolder folder;
    writeBytes(folder / "names.py",
               "import sys, zipfile\n"
               "with zipfile.ZipFile('made.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
               "    for name in sys.argv[1:]: z.writestr(name, 'data')\n");
    std::string command = std::string(TILVAR_PYTHON) + " names.py" + options;
    for (const std::string& name : names) command += " '" + name + "'";
    runIn(folder.path(), command);
    return readBytes(folder / "made.zip");
}

TEST(PlainFileNames, OnlyNamesThatMeanAFileInTheFolder) {
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"Tilvar.exe", true}, {"a.b.c", true},    {".hidden", true},  {"Справка.rtf", true},
        {"", false},          {".", false},       {"..", false},      {"CON", false},
        {"con.txt", false},   {"NUL.dll", false}, {"Com1.x", false},  {"lpt9", false},
        {"CONOUT$.a", false}, {"c:x.txt", false}, {"a.txt:s", false}, {"trail.", false},
        {"blank.txt ", false}, {"a<b.txt", false}, {"a?.txt", false}, {"tab\t.txt", false},
        {"COM10.txt", true},  {"console.txt", true},
    };
    for (const auto& c : cases) EXPECT_EQ(tilvar::updater::package::isPlainFileName(c.name), c.plain) << '"' << c.name << '"';
}

// Folders are dropped whatever they say, even "..": only the bare name counts.
TEST(ExtractionNames, PathsAreFlattenedToTheUpdateFolder) {
    UpdateFolderFiles files;
    RecordingEvents events;
    const auto result = extractArchive(archiveNamed({"../../evil.txt", "/abs/root.dll", "C:/x/drive.exe", "dir/"}),
                                       kUpdateFolder, files, events);
    ASSERT_EQ(result.outcome, ExtractionOutcome::Done);
    const std::string base = std::string(kUpdateFolder) + "\\";
    EXPECT_EQ(result.extractedFiles,
              (std::vector<std::string>{base + "evil.txt", base + "root.dll", base + "drive.exe"}));
}

class RefusedName : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedName, DamagesTheArchiveBeforeAnyWrite) {
    UpdateFolderFiles files;
    RecordingEvents events;
    const auto result = extractArchive(archiveNamed({"first.txt", GetParam()}), kUpdateFolder, files, events);
    EXPECT_EQ(result.outcome, ExtractionOutcome::Damaged);
    EXPECT_TRUE(files.created.empty());
}

INSTANTIATE_TEST_SUITE_P(, RefusedName,
                         ::testing::Values("sub/..", "CON.txt", "dir/nul.dll", "a:b.txt", "stream.txt:x", "trail.",
                                           "blank.txt ", "what?.txt"));

TEST(DamagedArchives, AreRefused) {
    const std::string good = archiveNamed({"one.txt", "two.txt", "three.txt"});
    std::string badCrc = good;
    // The first entry's data: Python deflates "data" into bytes after the
    // 30-byte header and the 7-character name.
    badCrc[30 + 7] ^= 0x01;
    std::string encrypted = good;
    encrypted[good.find("PK\x01\x02") + 8] |= 0x01;  // flag bit 0 in the directory
    std::string otherMethod = good;
    otherMethod[good.find("PK\x01\x02") + 10] = 12;  // bzip2
    const struct {
        const char* what;
        std::string archive;
        ZipLimits limits;
        bool writesBefore;  // found only as the data is unpacked
    } cases[] = {
        {"empty", "", {}, false},
        {"cut in half", good.substr(0, good.size() / 2), {}, false},
        {"end record only", good.substr(good.size() - 22), {}, false},
        {"bytes appended", good + "tail", {}, false},
        {"encrypted", encrypted, {}, false},
        {"bzip2", otherMethod, {}, false},
        {"more entries than allowed", good, {2, 1 << 20}, false},
        {"bigger than allowed", good, {100, 11}, false},
        {"wrong CRC", badCrc, {}, true},
    };
    for (const auto& c : cases) {
        UpdateFolderFiles files;
        RecordingEvents events;
        EXPECT_EQ(extractArchive(c.archive, kUpdateFolder, files, events, c.limits).outcome,
                  ExtractionOutcome::Damaged)
            << c.what;
        EXPECT_EQ(files.created.empty(), !c.writesBefore) << c.what;
    }
    UpdateFolderFiles files;
    RecordingEvents events;
    EXPECT_EQ(extractArchive(good, kUpdateFolder, files, events, {3, 12}).outcome, ExtractionOutcome::Done)
        << "the limits themselves are allowed";
}

TEST(ExtractionStops, OnCancelAndOnAFailedWrite) {
    const std::string archive = archiveNamed({"one.txt", "two.txt", "three.txt"});
    UpdateFolderFiles files;
    RecordingEvents events;
    events.cancelAtFile = 1;
    auto result = extractArchive(archive, kUpdateFolder, files, events);
    EXPECT_EQ(result.outcome, ExtractionOutcome::Cancelled);
    EXPECT_EQ(result.extractedFiles.size(), 2u);
    EXPECT_EQ(files.files.size(), 1u) << "the cancel comes before the second file is made";

    UpdateFolderFiles failing;
    failing.failingCall = 1;
    RecordingEvents quiet;
    result = extractArchive(archive, kUpdateFolder, failing, quiet);
    EXPECT_EQ(result.outcome, ExtractionOutcome::WriteFailed);
    EXPECT_EQ(failing.files.size(), 1u);
}

}  // namespace
}  // namespace package_test
