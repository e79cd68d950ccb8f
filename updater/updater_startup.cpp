// The start-up decision of the updater window: the command line, the update
// directory, the version file and the notice.
#include "platform/files.h"
#include "updater/update_folder.h"
#include "updater/updater_window.h"
#include "updater/version_file.h"

namespace tilvar::updater {

namespace {

// A window handle as the main program writes it: decimal digits only.
std::optional<platform::WindowId> parseHandle(const std::string& text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    platform::WindowId value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const platform::WindowId digit = static_cast<platform::WindowId>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::string fileNameOf(const std::string& path) { return path.substr(platform::folderOf(path).size()); }

}  // namespace

bool UpdaterWindow::start() {
    try {
        if (services_.arguments.size() < 2) {
            startingUp_ = false;
            updatedByPackages_ = leftToPackages(platform::folderOf(services_.updaterPath));
            show();
            showPage();
            return true;
        }
        if (!readCommandLine()) return false;
        if (leftToPackages(platform::folderOf(target_.mainExePath))) {
            updatedByPackages_ = true;
            return false;
        }
        if (!prepareUpdateDir()) return false;
        auto& files = services_.files;
        if (!alreadyDownloaded_) {
            if (!fetchVersionFile()) {
                files.removeFile(localVersionFile());
                files.removeFolder(target_.updateDir);
                return false;
            }
            if (!files.fileExists(localVersionFile())) {
                files.removeFolder(target_.updateDir);
                return false;
            }
        }
        const auto bytes = files.read(localVersionFile());
        if (!bytes) {
            cleanUp();
            return false;
        }
        VersionFile versionFile = readVersionFile(*bytes);
        target_.newVersion = std::move(versionFile.version);
        target_.newsLines = std::move(versionFile.news);
        const auto offered = parseVersion(target_.newVersion);
        const auto taskbar = offered && isNewer(*offered, installed_) ? services_.session.taskbar() : std::nullopt;
        if (!taskbar) {
            cleanUp();
            return false;
        }
        if (!offerInNotice(*taskbar)) {
            // An archive already there stays until the next start empties the folder.
            files.removeFile(localVersionFile());
            files.removeFolder(target_.updateDir);
            return false;
        }
        startingUp_ = false;
        page_ = 1;
        showPage();
        show();
        return !closed();
    } catch (const ui::Closing&) {
        return false;
    }
}

bool UpdaterWindow::readCommandLine() {
    const auto handle = parseHandle(services_.arguments[0]);
    if (!handle) return false;
    target_.mainWindow = *handle;
    target_.mainProcessId = services_.session.windowProcess(*handle);
    if (target_.mainProcessId == 0) return false;
    target_.mainExePath = services_.session.processPath(target_.mainProcessId);
    if (target_.mainExePath.empty()) return false;
    updateUrl_ = services_.arguments[1];
    installed_ = services_.versions.productVersion(target_.mainExePath);

    target_.updateDir = platform::folderOf(services_.updaterPath) + "Update\\";
    const std::string archiveName = fileNameOf(platform::replaceExtension(target_.mainExePath, ".zip"));
    target_.archiveUrl = updateUrl_ + "/" + archiveName;
    target_.archivePath = target_.updateDir + archiveName;
    return true;
}

// A folder the package installed Tilvar in, or one this account cannot
// write, is the installer's to change: a file replaced there would be undone
// by the package's repair or trip up its next upgrade.
bool UpdaterWindow::leftToPackages(const std::string& folder) {
    auto& files = services_.files;
    return (!services_.packageFolder.empty() && files.sameFolder(folder, services_.packageFolder)) ||
           !files.canCreateIn(folder);
}

// A version file and an archive together are an update downloaded before;
// anything else there is the rest of an interrupted one.
bool UpdaterWindow::prepareUpdateDir() {
    auto& files = services_.files;
    if (!files.folderExists(target_.updateDir)) return files.createFolders(target_.updateDir);
    alreadyDownloaded_ = files.fileExists(localVersionFile()) && files.fileExists(target_.archivePath);
    if (!alreadyDownloaded_) deleteFiles(files, target_.updateDir, "*.*", true);
    return true;
}

bool UpdaterWindow::fetchVersionFile() {
    FileDownload fetch(services_.http, services_.files, services_.background, updateUrl_ + "/version.new",
                       localVersionFile());
    std::optional<FileDownload::Result> result;
    fetch.start([&](FileDownload::Result ended) { result = ended; });
    services_.loop.waitUntil([&] { return result.has_value() || abandoned_; });
    return result == FileDownload::Result::Done;
}

void UpdaterWindow::cleanUp() {
    auto& files = services_.files;
    files.removeFile(localVersionFile());
    if (alreadyDownloaded_) deleteFiles(files, target_.updateDir, "*.*", true);
    files.removeFolder(target_.updateDir);
}

bool UpdaterWindow::offerInNotice(const ui::Rect& taskbar) {
    const std::string message = std::string("Tilvar\r\n") +
                                (alreadyDownloaded_ ? "Закачена, но не установлена версия " : "Доступна для закачки версия ") +
                                target_.newVersion;
    notice_ = std::make_unique<UpdateNotice>(message, alreadyDownloaded_ ? "Установить..." : "Загрузить...");
    notice_->actionLabel.onClick = [this] { offerAccepted_ = true; };
    notice_->newsLabel.onClick = [this] {
        if (services_.news) services_.news->open(target_, *this);
    };
    const auto newsVisible = [this] { return services_.news && services_.news->visible(); };

    // It starts just inside the bottom edge and rises until it sits on the
    // taskbar; over a taskbar at the top or a side, on the bottom of the
    // work area.
    const ui::Rect screen = services_.session.screen();
    const int startTop = screen.top + screen.height - 20;
    const bool taskbarBelow = taskbar.height > 0 && taskbar.top > screen.top + screen.height / 2;
    const ui::Rect work = services_.session.workArea();
    const int shownTop = (taskbarBelow ? taskbar.top : work.top + work.height) - UpdateNotice::kHeight;
    notice_->moveTo(screen.left + screen.width - UpdateNotice::kWidth, startTop);
    // Owned by the hidden window, so the taskbar shows no button for it.
    services_.toolkit.realize(*notice_, this);
    notice_->blinkTimer.start();

    stopRequested_ = false;
    notice_->slideTo(shownTop, services_.loop, [this] { return abandoned_; });
    noticeTimer.start();
    services_.loop.waitUntil(
        [&] { return offerAccepted_ || abandoned_ || (stopRequested_ && !newsVisible()); });
    noticeTimer.stop();
    if (services_.news) services_.news->close();
    notice_->slideTo(startTop, services_.loop, [this] { return abandoned_; });
    notice_.reset();
    return offerAccepted_ && !abandoned_;
}

}  // namespace tilvar::updater
