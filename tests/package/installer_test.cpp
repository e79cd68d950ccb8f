// The updater's extraction and installation steps over the update package:
// what the window is told, what is left in the update directory, and the
// close request to the main program.
#include "package_fixture.h"
#include "platform/headless/recording_shell.h"
#include "platform/headless/scripted_session.h"
#include "platform/openssl/openssl_signature.h"
#include "updater/package_installer.h"

namespace package_test {
namespace {

using tilvar::updater::PackageInstaller;
using tilvar::updater::StepOutcome;
using tilvar::updater::UpdateTarget;

const std::string kProgram = "C:\\Tilvar\\";
const std::string kUpdate = std::string(kUpdateFolder) + "\\";
const std::string kArchive = kUpdate + "Tilvar.zip";
constexpr platform::WindowId kMainWindow = 4242;
constexpr std::uint32_t kMainProcess = 77;

std::string hexToBytes(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The window's side of a step: what it was told, and a Cancel when asked for.
class RecordingProgress : public tilvar::updater::StepProgress {
public:
    std::vector<std::string> infos;
    std::vector<int> percents;
    std::vector<int> waits;
    int pendingHandled = 0;
    int cancelAtInfo = -1;  // Cancel comes while this info line is up
    bool stop = false;

    void showPercent(int percent) override { percents.push_back(percent); }
    void showInfo(const std::string& text) override { infos.push_back(text); }
    bool stopRequested() const override { return stop; }
    void processPending() override {
        ++pendingHandled;
        if (static_cast<int>(infos.size()) - 1 == cancelAtInfo) stop = true;
    }
    void waitAtMost(int milliseconds, const std::function<bool()>& over) override {
        waits.push_back(milliseconds);
        over();
    }
};

// Update locations the maker's tool made: 1.1 and 1.0 signed by the key the
// installer trusts.
class InstallerSteps : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        const std::string tool = TILVAR_PUBLISH;
        writeBytes(*folder_ / "files/Tilvar.exe", "MZ the new program");
        writeBytes(*folder_ / "files/Tovrik.new", "the new updater");
        writeBytes(*folder_ / "news.txt", "Быстрее\n");
        runIn(folder_->path(), tool + " keygen maker");
        runIn(folder_->path(), tool + " make files 1.1 news.txt site --key maker/update.pem");
        runIn(folder_->path(), tool + " make files 1.0 news.txt old --key maker/update.pem");
        key_ = hexToBytes(readBytes(*folder_ / "maker/update.pub"));
    }
    static void TearDownTestSuite() { delete folder_; }

    // The installed program running, the archive of `site` downloaded.
    InstallerSteps() {
        files.createFolders(kProgram);
        files.put(kProgram + "Tilvar.exe", "MZ the old program");
        files.put(kProgram + "Tovrik.exe", "the old updater");
        files.put(kUpdate + "version.new", "1.1\r\n");
        offer("site");
        session.windows[kMainWindow] = kMainProcess;
        session.processes[kMainProcess] = kProgram + "Tilvar.exe";
        session.closesOnRequest.insert(kMainProcess);
        target.mainWindow = kMainWindow;
        target.mainProcessId = kMainProcess;
        target.mainExePath = kProgram + "Tilvar.exe";
        target.updateDir = kUpdate;
        target.archivePath = kArchive;
        target.newVersion = "1.1";
    }

    void offer(const std::string& location) { files.put(kArchive, readBytes(*folder_ / location / "Tilvar.zip")); }
    bool updateDirGone() { return !files.folders.count(kUpdateFolder) && !files.list(kUpdateFolder); }

    static inline TempFolder* folder_ = nullptr;
    static inline std::string key_;

    platform::headless::MemoryFileTree files;
    platform::openssl::OpenSslSignatureCheck check;
    platform::headless::ScriptedSession session;
    platform::headless::RecordingShell shell;
    RecordingProgress progress;
    UpdateTarget target;
    PackageInstaller installer{files, check, key_, session, shell};
};

TEST_F(InstallerSteps, ExtractsInstallsAndStartsTheNewProgram) {
    const StepOutcome extracted = installer.extract(target, progress);
    ASSERT_TRUE(extracted.done) << extracted.failure;
    EXPECT_EQ(progress.infos, (std::vector<std::string>{
                                  "Извлечение файла " + kUpdate + "Tilvar.exe из архива " + kArchive,
                                  "Извлечение файла " + kUpdate + "Tovrik.new из архива " + kArchive,
                              }));
    EXPECT_EQ(progress.percents.back(), 100);
    EXPECT_GE(progress.pendingHandled, 2) << "the window handles messages at each file";
    EXPECT_FALSE(files.fileExists(kArchive)) << "the archive goes once extracted";
    EXPECT_TRUE(files.fileExists(kUpdate + "version.new"));

    const StepOutcome installed = installer.install(target, progress);
    ASSERT_TRUE(installed.done) << installed.failure;
    EXPECT_EQ(session.closeRequests, std::vector<platform::WindowId>{kMainWindow});
    EXPECT_EQ(progress.waits, std::vector<int>{PackageInstaller::kCloseWaitMs});
    EXPECT_EQ(files.files.at(kProgram + "Tilvar.exe"), "MZ the new program");
    EXPECT_EQ(files.files.at(kProgram + "Tovrik.new"), "the new updater");
    EXPECT_EQ(files.files.at(kProgram + "Tovrik.exe"), "the old updater");
    EXPECT_TRUE(updateDirGone());
    EXPECT_FALSE(files.fileExists(kUpdate + "version.new"));

    installer.startNewVersion(target);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].program, kProgram + "Tilvar.exe");
    EXPECT_EQ(shell.calls[0].parameters, "");
}

// Every way extraction fails: the page's text, and the update directory
// removed except where there was no archive to extract.
TEST_F(InstallerSteps, AFailedExtractionNamesItsCauseAndEmptiesTheUpdateDirectory) {
    const std::string damaged = "Ошибка при извлечении файлов для обновления из архива\"" + kArchive + "\"!";
    const struct {
        const char* what;
        std::function<void(InstallerSteps&)> arrange;
        std::string failure;
        bool dirGone;
    } cases[] = {
        {"archive missing", [](InstallerSteps& t) { t.files.removeFile(kArchive); },
         "Ошибка: файла-архива \"" + kArchive + "\" не существует!", false},
        {"archive cut short by an interrupted download",
         [](InstallerSteps& t) { t.files.files[kArchive].resize(t.files.files[kArchive].size() / 2); }, damaged, true},
        {"an older signed archive offered as the new version", [](InstallerSteps& t) { t.offer("old"); }, damaged, true},
        {"archive cannot be read", [](InstallerSteps& t) { t.files.unreadable.insert(kArchive); }, damaged, true},
        {"a file cannot be written",
         [](InstallerSteps& t) { t.files.locked.insert(kUpdate + "Tovrik.new"); }, damaged, true},
        {"Cancel during the second file", [](InstallerSteps& t) { t.progress.cancelAtInfo = 1; },
         "Извлечение файлов из архива \"" + kArchive + "\" прервано пользователем!", true},
    };
    for (const auto& c : cases) {
        files = {};
        progress = {};
        files.createFolders(kProgram);
        files.put(kUpdate + "version.new", "1.1\r\n");
        offer("site");
        c.arrange(*this);
        const StepOutcome outcome = installer.extract(target, progress);
        EXPECT_FALSE(outcome.done) << c.what;
        EXPECT_EQ(outcome.failure, c.failure) << c.what;
        EXPECT_EQ(!files.folders.count(kUpdateFolder), c.dirGone) << c.what;
        EXPECT_EQ(files.fileExists(kUpdate + "version.new"), !c.dirGone) << c.what;
        EXPECT_TRUE(installer.extractedFiles().empty()) << c.what;
    }
}

// The main program ignores the close request: after the wait the copy of its
// executable is refused, and everything stays as it was for another try.
TEST_F(InstallerSteps, AMainProgramStillRunningLeavesEverythingAsItWas) {
    session.closesOnRequest.clear();
    files.locked.insert(kProgram + "Tilvar.exe");
    ASSERT_TRUE(installer.extract(target, progress).done);
    const auto before = files.files;
    const StepOutcome outcome = installer.install(target, progress);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.failure, "Ошибка при копировании файла \"" + kUpdate + "Tilvar.exe\"!");
    EXPECT_EQ(progress.waits, std::vector<int>{PackageInstaller::kCloseWaitMs});
    EXPECT_EQ(files.files, before) << "program folder and update directory unchanged";
}

TEST_F(InstallerSteps, AMainProgramAlreadyGoneIsNeitherAskedNorAwaited) {
    session.processes.clear();
    ASSERT_TRUE(installer.extract(target, progress).done);
    ASSERT_TRUE(installer.install(target, progress).done);
    EXPECT_TRUE(session.closeRequests.empty());
    EXPECT_TRUE(progress.waits.empty());
    EXPECT_EQ(files.files.at(kProgram + "Tilvar.exe"), "MZ the new program");
}

}  // namespace
}  // namespace package_test
