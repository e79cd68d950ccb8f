#include "updater/package_installer.h"

#include "platform/files.h"
#include "updater/package/extraction.h"
#include "updater/package/installation.h"
#include "updater/update_folder.h"

namespace tilvar::updater {

namespace {

// What the extractor reports, shown on the window; a Cancel or a close
// request reaches the extraction while its messages are handled here.
class WindowEvents final : public package::ExtractionEvents {
public:
    WindowEvents(const UpdateTarget& target, StepProgress& progress) : target_(target), progress_(progress) {}

    void fileStarting(const std::string& destinationPath) override {
        progress_.showInfo("Извлечение файла " + destinationPath + " из архива " + target_.archivePath);
        progress_.processPending();
    }
    bool fileProgress(int) override { return !progress_.stopRequested(); }
    void totalProgress(int percent) override {
        progress_.showPercent(percent);
        progress_.processPending();
    }

private:
    const UpdateTarget& target_;
    StepProgress& progress_;
};

std::string withoutSeparator(std::string folder) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

}  // namespace

PackageInstaller::PackageInstaller(platform::FileTree& files, platform::SignatureCheck& check,
                                   std::string_view publicKey, platform::Session& session, platform::Shell& shell)
    : files_(files), check_(check), publicKey_(publicKey), session_(session), shell_(shell) {}

StepOutcome PackageInstaller::extract(const UpdateTarget& target, StepProgress& progress) {
    if (!files_.fileExists(target.archivePath))
        return {false, "Ошибка: файла-архива \"" + target.archivePath + "\" не существует!"};
    extracted_.clear();
    // Read whole, so the archive is in use by nobody once extraction ends.
    const auto archive = files_.read(target.archivePath);
    package::Extraction extraction{package::ExtractionOutcome::Damaged, {}};
    if (archive) {
        WindowEvents events(target, progress);
        extraction = package::extractSignedUpdate(*archive, target.newVersion, publicKey_, check_,
                                                  withoutSeparator(target.updateDir), files_, events);
    }
    if (extraction.outcome != package::ExtractionOutcome::Done) {
        removeUpdateDir(target);
        if (extraction.outcome == package::ExtractionOutcome::Cancelled || progress.stopRequested())
            return {false, "Извлечение файлов из архива \"" + target.archivePath + "\" прервано пользователем!"};
        return {false, "Ошибка при извлечении файлов для обновления из архива\"" + target.archivePath + "\"!"};
    }
    files_.removeFile(target.archivePath);
    extracted_ = std::move(extraction.extractedFiles);
    return {true, {}};
}

StepOutcome PackageInstaller::install(const UpdateTarget& target, StepProgress& progress) {
    if (session_.processExists(target.mainProcessId)) {
        session_.postClose(target.mainWindow);
        progress.waitAtMost(kCloseWaitMs, [&] { return !session_.processExists(target.mainProcessId); });
    }
    // A main program still running refuses the copy of its executable, and
    // the installation then puts back whatever it had replaced.
    const package::Installation installation =
        package::installFiles(files_, extracted_, platform::folderOf(target.mainExePath));
    if (!installation.done) return {false, "Ошибка при копировании файла \"" + installation.failedSource + "\"!"};
    removeUpdateDir(target);
    return {true, {}};
}

// Shown hidden, as the main program starts the updater; the main program
// shows its window whatever show mode it was started with.
void PackageInstaller::startNewVersion(const UpdateTarget& target) { shell_.openHidden(target.mainExePath, ""); }

void PackageInstaller::removeUpdateDir(const UpdateTarget& target) {
    deleteFiles(files_, target.updateDir, "*.*", true);
    files_.removeFolder(target.updateDir);
}

}  // namespace tilvar::updater
