#include "updater/updater_window.h"

#include <iterator>

#include "platform/scope_exit.h"
#include "platform/ui/keys.h"

namespace tilvar::updater {

namespace {

constexpr const char* kFace = "Times New Roman";
constexpr const char* kFinish = "Завершить";
constexpr const char* kContinue = "Продолжить >>";

const char* const kExtractingTitle = "Извлечение из архива...";
const char* const kExtractingInfo = "Выполняется извлечение из архива...";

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
    nextButton.isDefault = true;
    nextButton.onClick = [this] { nextClick(); };
    cancelButton.onClick = [this] { cancelClick(); };
    // The empty part of the strip cancels only where Cancel itself would:
    // a stray click there must not turn a finished update into a failed one.
    bottomStrip.onClick = [this] {
        if (cancelButton.enabled()) cancelClick();
    };
    onCloseRequest = [this] { closeRequest(); };
    onKeyDown = [this](ui::KeyEvent& event) { pressKey(event); };
    onShow = [this] { focusDefault(); };
    noticeTimer.onTick = [this] { stopRequested_ = true; };
    // Its ticks only wake a wait, which then asks its condition again.
    pollTimer.onTick = [] {};
    progressTimer.onTick = [this] {
        if (const auto percent = download_ ? download_->percent() : std::nullopt) progressBar.setPosition(*percent);
    };
}

UpdaterWindow::~UpdaterWindow() = default;

// ---- Pages -------------------------------------------------------------------

// What a page shows (its texts, the progress bar, which buttons it
// enables) and the step it starts as it shows.
struct UpdaterWindow::PageSpec {
    enum class Next { Off, Continue, Finish };
    const char* title;
    const char* info;
    bool progress = false;  // the progress bar shows
    bool cancel = false;    // Cancel is enabled
    Next next = Next::Off;  // Finish ends the updater, Continue leads on
    void (UpdaterWindow::*step)() = nullptr;
    Page then = Page::NotUpdated;  // where Continue, or the step's success, leads
};

const UpdaterWindow::PageSpec& UpdaterWindow::pageSpec() const {
    using Next = PageSpec::Next;
    // In the order of Page.
    static const PageSpec pages[] = {
        {.title = "Утилита обновления запущена без параметров",
         .info = "Для правильного формирования параметров запускается из обновляемого приложения. \r\n"
                 "Нажмите кнопку \"Завершить\" для выхода.",
         .next = Next::Finish},
        {.title = "Подтверждение начала загрузки",
         .info = "Будет выполнена загрузка файлов для обновления приложения.\r\n"
                 "Нажмите кнопку \"Продолжить\" для начала загрузки.",
         .cancel = true, .next = Next::Continue, .then = Page::Downloading},
        {.title = "Загрузка...", .info = "Выполняется загрузка...", .progress = true, .cancel = true,
         .step = &UpdaterWindow::startDownload, .then = Page::Extracting},
        {.title = kExtractingTitle, .info = kExtractingInfo, .progress = true, .cancel = true,
         .step = &UpdaterWindow::extract, .then = Page::ConfirmInstall},
        {.title = "Подтверждение начала установки",
         .info = "Загруженные файлы обновления будут установлены.\r\n"
                 "Если обновляемое приложение запущено, то оно будет закрыто.\r\n"
                 "Нажмите кнопку \"Продолжить\" для выполнения установки.",
         .cancel = true, .next = Next::Continue, .then = Page::Installing},
        {.title = "Выполнение установки...", .info = "Идет установка загруженных файлов для обновления",
         .progress = true, .step = &UpdaterWindow::install, .then = Page::Finished},
        {.title = "Обновление завершено",
         .info = "Будет запущена новая версия приложения.\r\nНажмите кнопку \"Завершить\"",
         .next = Next::Finish},
        {.title = "Обновление не выполнено!", .info = "Обновление было прервано!", .next = Next::Finish},
    };
    static_assert(std::size(pages) == static_cast<std::size_t>(Page::NotUpdated) + 1);
    // An archive already there is extracted after a pause, without asking.
    static const PageSpec extractAtOnce{.title = kExtractingTitle, .info = kExtractingInfo, .progress = true,
                                        .cancel = true, .step = &UpdaterWindow::extractAfterPause,
                                        .then = Page::ConfirmInstall};
    // Nothing to do in a folder the installer packages own.
    static const PageSpec updatedByPackages{
        .title = "Обновление устанавливается пакетом",
        .info = "Эта копия Tilvar установлена пакетом Windows Installer или лежит в папке без права записи: "
                "её обновляет следующий установочный пакет (групповая политика или msiexec).\r\n"
                "Нажмите кнопку \"Завершить\" для выхода.",
        .next = Next::Finish};
    if (page_ == Page::ConfirmDownload && alreadyDownloaded_) return extractAtOnce;
    if (page_ == Page::NoArguments && updatedByPackages_) return updatedByPackages;
    return pages[static_cast<std::size_t>(page_)];
}

void UpdaterWindow::showPage() {
    const PageSpec& page = pageSpec();
    titleLabel.setText(page.title);
    infoLabel.setText(page.info);
    progressBar.setVisible(page.progress);
    cancelButton.setEnabled(page.cancel);
    nextButton.setText(page.next == PageSpec::Next::Finish ? kFinish : kContinue);
    nextButton.setEnabled(page.next != PageSpec::Next::Off);
    if (visible()) focusDefault();
    if (page.step) (this->*page.step)();
}

// The focus on the button Enter clicks, so that it looks the default one.
void UpdaterWindow::focusDefault() {
    if (nextButton.enabled()) nextButton.setFocus();
    else if (cancelButton.enabled()) cancelButton.setFocus();
}

void UpdaterWindow::nextPage() {
    page_ = pageSpec().then;
    showPage();
}

void UpdaterWindow::failPage(const std::string& info) {
    page_ = Page::NotUpdated;
    showPage();
    infoLabel.setText(info);
}

void UpdaterWindow::nextClick() {
    if (page_ == Page::Finished && services_.installer) services_.installer->startNewVersion(target_);
    if (pageSpec().next == PageSpec::Next::Finish) close();
    else nextPage();
}

void UpdaterWindow::cancelClick() {
    if (downloading()) download_->cancel();
    if (page_ == Page::Extracting) stopRequested_ = true;
    page_ = Page::NotUpdated;
    showPage();
}

// Enter is the default button, Continue or Finish, wherever the focus is
// (Space presses the focused one); Esc is Cancel. Each only where its button
// is enabled, as a click would be.
void UpdaterWindow::pressKey(ui::KeyEvent& event) {
    if (event.ctrl || event.alt || event.shift) return;
    ui::Button* button = nullptr;
    if (event.key == ui::key::Enter) button = &nextButton;
    else if (event.key == ui::key::Escape) button = &cancelButton;
    if (!button) return;
    event.consumed = true;
    if (button->enabled()) button->userClick();
}

void UpdaterWindow::closeRequest() {
    if (startingUp_) abandoned_ = true;
    else if (pageSpec().next == PageSpec::Next::Finish) close();
    else cancelClick();
}

void UpdaterWindow::pause(int milliseconds) {
    waitAtMost(milliseconds, [] { return false; });
}

void UpdaterWindow::waitAtMost(int milliseconds, const std::function<bool()>& over) {
    bool timeUp = false;
    pauseTimer.setInterval(milliseconds);
    pauseTimer.onTick = [&] { timeUp = true; };
    pauseTimer.start();
    pollTimer.start();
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
            progressBar.setPosition(0);
            nextPage();
            return;
        case FileDownload::Result::Stopped:
            return;
    }
}

void UpdaterWindow::extract() {
    stopRequested_ = false;
    if (services_.installer) runStep(services_.installer->extract(target_, *this));
}

void UpdaterWindow::extractAfterPause() {
    pause(kExtractPauseMs);
    // Cancel or a close request during the pause stays cancelled.
    if (page_ != Page::ConfirmDownload) return;
    page_ = Page::Extracting;
    extract();
}

void UpdaterWindow::install() {
    stopRequested_ = false;
    if (services_.installer) runStep(services_.installer->install(target_, *this));
}

// A step that ends after Cancel or a close request moved to the failure
// page leaves that page as it is, unless it failed with its own text.
void UpdaterWindow::runStep(StepOutcome outcome) {
    if (!outcome.done) failPage(outcome.failure);
    else if (page_ != Page::NotUpdated) nextPage();
}

}  // namespace tilvar::updater
