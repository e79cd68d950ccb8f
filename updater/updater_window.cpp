/*
 * Leads the user through the update as a state machine over page_: confirm, download, extract,
 * confirm, install, then finished or failed. showPage() both draws a page and starts its step; the
 * result returns through downloadEnded() or runStep(), which go on to nextPage() or failPage().
 * Extraction and installation run inside showPage() with this window as their progress display.
 * Messages are handled during waits, so a click can change page_ under a running step, and code
 * that resumes after one has to look at page_ again.
 */
#include "updater/updater_window.h"

#include "platform/scope_exit.h"

namespace tilvar::updater {

namespace {

constexpr const char* kFace = "Times New Roman";
constexpr const char* kFinish = "Завершить";
constexpr const char* kContinue = "Продолжить >>";

// The pages on which the Next button reads kFinish and closes the window; this must agree with the
// first cases in showPage().
bool finishing(int page) { return page == 0 || page == 6 || page == 7; }

// Rows of kPages are looked up by page number, so their order is fixed: row 2 is the download, row
// 5 the installation.
struct PageTexts {
    const char* title;
    const char* info;
};

// Title and detail line of each page; page 1 has a second form for an
// archive that is already there.
constexpr PageTexts kPages[] = {
    {"Утилита обновления запущена без параметров",
     "Для правильного формирования параметров запускается из обновляемого приложения. \r\n"
     "Нажмите кнопку \"Завершить\" для выхода."},
    {"Подтверждение начала загрузки",
     "Будет выполнена загрузка файлов для обновления приложения.\r\n"
     "Нажмите кнопку \"Продолжить\" для начала загрузки."},
    {"Загрузка...", "Выполняется загрузка..."},
    {"Извлечение из архива...", "Выполняется извлечение из архива..."},
    {"Подтверждение начала установки",
     "Загруженные файлы обновления будут установлены.\r\n"
     "Если обновляемое приложение запущено, то оно будет закрыто.\r\n"
     "Нажмите кнопку \"Продолжить\" для выполнения установки."},
    {"Выполнение установки...", "Идет установка загруженных файлов для обновления"},
    {"Обновление завершено", "Будет запущена новая версия приложения.\r\nНажмите кнопку \"Завершить\""},
    {"Обновление не выполнено!", "Обновление было прервано!"},
};
constexpr PageTexts kExtractAtOnce = kPages[3];
// Page 0 in a folder the installer packages own.
constexpr PageTexts kUpdatedByPackages = {
    "Обновление устанавливается пакетом",
    "Эта копия Tilvar установлена пакетом Windows Installer или лежит в папке без права записи: "
    "её обновляет следующий установочный пакет (групповая политика или msiexec).\r\n"
    "Нажмите кнопку \"Завершить\" для выхода."};

ui::FormStyle windowStyle() {
    ui::FormStyle style;
    style.border = 0;
    style.toolWindow = true;
    style.startHidden = true;
    return style;
}

}  // namespace

UpdaterWindow::UpdaterWindow(Services& services)
    : ui::Form("Обновление утилиты \"Tilvar\"", 567, 147, windowStyle()),
      titleLabel(*this, nullptr, {0, 0, 567, 25}, {},
                 ui::LabelStyle{.centered = true, .bold = true, .verticalCenter = true, .fontFace = kFace,
                                .fontPixels = 15}),
      infoLabel(*this, nullptr, {0, 25, 567, 64}, {},
                ui::LabelStyle{.centered = true, .wordWrap = true, .fontFace = kFace, .fontPixels = 13}),
      progressBar(*this, nullptr, {8, 25 + 64, 553, 17}),
      bottomStrip(*this, nullptr, {0, 116, 567, 31}, {}, true),
      cancelButton(*this, &bottomStrip, {376, 3, 75, 25}, "Прервать"),
      nextButton(*this, &bottomStrip, {456, 3, 107, 25}, kContinue),
      noticeTimer(*this, kNoticeMs),
      pauseTimer(*this, kExtractPauseMs),
      progressTimer(*this, kProgressMs),
      pollTimer(*this, kPollMs),
      services_(services) {
    progressBar.hide();
    cancelButton.setEnabled(false);
    nextButton.setEnabled(false);
    nextButton.onClick = [this] { nextClick(); };
    cancelButton.onClick = [this] { cancelClick(); };
    // The empty part of the strip cancels only where Cancel itself would:
    // a stray click there must not turn a finished update into a failed one.
    bottomStrip.onClick = [this] {
        if (cancelButton.enabled()) cancelClick();
    };
    onCloseRequest = [this] { closeRequest(); };
    // During the notice this flag means its time is up; later it carries Cancel to the extraction.
    // Each use therefore clears it first.
    noticeTimer.onTick = [this] { stopRequested_ = true; };
    // Its ticks only wake a wait, which then asks its condition again.
    pollTimer.onTick = [] {};
    progressTimer.onTick = [this] {
        // An unknown percentage leaves the bar where it was, while a known 0 still sets it.
        if (const auto percent = download_ ? download_->percent() : std::nullopt) progressBar.setPosition(*percent);
    };
}

UpdaterWindow::~UpdaterWindow() = default;

// ---- Pages -------------------------------------------------------------------

void UpdaterWindow::showPage() {
    // Start from everything off, so that each case below enables only what its page allows.
    progressBar.hide();
    cancelButton.setEnabled(false);
    nextButton.setEnabled(false);
    nextButton.setText(kContinue);
    const bool extractAtOnce = page_ == 1 && alreadyDownloaded_;
    const PageTexts& texts = extractAtOnce                          ? kExtractAtOnce
                             : page_ == 0 && updatedByPackages_ ? kUpdatedByPackages
                                                                : kPages[page_];
    titleLabel.setText(texts.title);
    infoLabel.setText(texts.info);
    switch (page_) {
        case 0:
        case 6:
        case 7:
            nextButton.setText(kFinish);
            nextButton.setEnabled(true);
            return;
        case 1:
        case 4:
            cancelButton.setEnabled(true);
            // With the archive already there the page moves on by itself after the pause, leaving
            // Cancel as the only choice.
            nextButton.setEnabled(!extractAtOnce);
            if (extractAtOnce) {
                progressBar.show();
                pause(kExtractPauseMs);
                // Cancel or a close request during the pause stays cancelled.
                if (page_ != 1) return;
                // Set directly, because nextPage() would go to page 2 and download the archive
                // again.
                page_ = 3;
                extract();
            }
            return;
        case 2:
            progressBar.show();
            cancelButton.setEnabled(true);
            startDownload();
            return;
        case 3:
            progressBar.show();
            cancelButton.setEnabled(true);
            extract();
            return;
        case 5:
            progressBar.show();
            // Both buttons stay disabled while the files are being installed.
            install();
            return;
        default:
            return;
    }
}

void UpdaterWindow::nextPage() {
    page_ = std::min(page_ + 1, kLastPage);
    showPage();
}

void UpdaterWindow::failPage(const std::string& info) {
    page_ = kLastPage;
    showPage();
    // Must follow showPage(), which writes the page's general text into the same label.
    infoLabel.setText(info);
}

void UpdaterWindow::nextClick() {
    // Only this button starts the new version; a close request on page 6 just closes the window.
    if (page_ == 6 && services_.installer) services_.installer->startNewVersion(target_);
    if (finishing(page_)) close();
    else nextPage();
}

void UpdaterWindow::cancelClick() {
    if (downloading()) download_->cancel();
    // Tested before page_ changes below, or the running extraction would not be told to stop.
    if (page_ == 3) stopRequested_ = true;
    page_ = kLastPage;
    showPage();
}

void UpdaterWindow::closeRequest() {
    // During start-up the request only ends the waits in start(), which then removes its files
    // itself. In mid-update it acts as Cancel and leads to the failure page, where a second
    // request closes the window.
    if (startingUp_) abandoned_ = true;
    else if (finishing(page_)) close();
    else cancelClick();
}

void UpdaterWindow::pause(int milliseconds) {
    waitAtMost(milliseconds, [] { return false; });
}

// Waits must not nest: they share pauseTimer, and an inner one would replace the outer handler and
// then clear it, so the outer time would never run out.
void UpdaterWindow::waitAtMost(int milliseconds, const std::function<bool()>& over) {
    bool timeUp = false;
    pauseTimer.setInterval(milliseconds);
    pauseTimer.onTick = [&] { timeUp = true; };
    pauseTimer.start();
    pollTimer.start();
    // Runs even if the wait throws, and before timeUp is destroyed, so no later tick can write to
    // a variable that is gone.
    const platform::ScopeExit stop([this] {
        pauseTimer.stop();
        pauseTimer.onTick = nullptr;
        pollTimer.stop();
    });
    services_.loop.waitUntil([&] { return timeUp || closed() || over(); });
}

// ---- Steps -------------------------------------------------------------------

void UpdaterWindow::startDownload() {
    download_ = std::make_unique<FileDownload>(services_.http, services_.files, services_.background,
                                               target_.archiveUrl, target_.archivePath);
    // Started before the download, so that downloadEnded() can stop it even if the result comes
    // during start().
    progressTimer.start();
    download_->start([this](FileDownload::Result result) { downloadEnded(result); });
}

void UpdaterWindow::downloadEnded(FileDownload::Result result) {
    progressTimer.stop();
    switch (result) {
        case FileDownload::Result::Failed:
            failPage("Ошибка: невозможно загрузить файл \"" + target_.archiveUrl + "\"!");
            return;
        case FileDownload::Result::Done:
            // The extraction uses the same bar and begins again from zero.
            progressBar.setPosition(0);
            // Moves to page 3 and so runs the extraction before returning, still inside the
            // download's callback.
            nextPage();
            return;
        case FileDownload::Result::Stopped:
            // No page change here, since cancelClick() goes to the failure page itself after
            // cancelling.
            return;
    }
}

void UpdaterWindow::extract() {
    // The notice's timer may have left this set; without the reset the extraction would take it
    // for a Cancel.
    stopRequested_ = false;
    // Without an installer the page simply stays, with Cancel enabled.
    if (services_.installer) runStep(services_.installer->extract(target_, *this));
}

void UpdaterWindow::install() {
    stopRequested_ = false;
    if (services_.installer) runStep(services_.installer->install(target_, *this));
}

// A step that ends after Cancel or a close request moved to the failure
// page leaves that page as it is, unless it failed with its own text.
void UpdaterWindow::runStep(StepOutcome outcome) {
    // A cancelled extraction comes back as failed, so its own text, which names the archive,
    // replaces the general one. Success leads from page 3 to 4, or from 5 to 6.
    if (!outcome.done) failPage(outcome.failure);
    else if (page_ != kLastPage) nextPage();
}

}  // namespace tilvar::updater
