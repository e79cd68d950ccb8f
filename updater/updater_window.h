#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/session.h"
#include "platform/ui/button.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/rect.h"
#include "platform/ui/timer.h"
#include "updater/file_download.h"
#include "updater/services.h"
#include "updater/update_notice.h"
#include "updater/update_steps.h"

namespace tilvar::updater {

// The updater's window. It starts hidden and decides at start whether an
// update is offered; only when the user takes the offer (or the program was
// started without its arguments) does it show, leading through its pages:
//   0 started without arguments   1 confirm the download   2 downloading
//   3 extracting   4 confirm the installation   5 installing
//   6 finished   7 not updated (failed or cancelled)
class UpdaterWindow : public ui::Form, private StepProgress {
public:
    static constexpr int kLastPage = 7;
    static constexpr int kNoticeMs = 20000;       // how long the notice stays up
    static constexpr int kExtractPauseMs = 2000;  // before extracting an archive already there
    static constexpr int kProgressMs = 100;       // how often the download's progress is shown
    static constexpr int kPollMs = 100;           // how often a wait looks again at what it waits for

    explicit UpdaterWindow(Services& services);
    ~UpdaterWindow() override;

    // The start-up decision, run once the window is realized (hidden).
    // False when the program is to end without ever showing the window.
    bool start();

    int page() const { return page_; }
    const UpdateTarget& target() const { return target_; }
    bool alreadyDownloaded() const { return alreadyDownloaded_; }
    // Tilvar's folder belongs to the installer packages: they update it.
    bool updatedByPackages() const { return updatedByPackages_; }
    bool downloading() const { return download_ && download_->running(); }
    // The notice while it is up.
    UpdateNotice* notice() const { return notice_.get(); }

    ui::Label titleLabel, infoLabel;
    ui::ProgressBar progressBar;
    ui::Panel bottomStrip;
    ui::Button cancelButton, nextButton;
    ui::Timer noticeTimer, pauseTimer, progressTimer, pollTimer;

private:
    // Start-up.
    bool readCommandLine();
    bool leftToPackages(const std::string& folder);
    bool prepareUpdateDir();
    bool fetchVersionFile();
    void cleanUp();
    bool offerInNotice(const ui::Rect& taskbar);

    // Pages and buttons.
    void showPage();
    void nextPage();
    void failPage(const std::string& info);
    void nextClick();
    void cancelClick();
    void closeRequest();
    void pause(int milliseconds);
    void startDownload();
    void downloadEnded(FileDownload::Result result);
    void extract();
    void install();
    void runStep(StepOutcome outcome);

    // StepProgress, for the extraction and installation.
    void showPercent(int percent) override { progressBar.setPosition(percent); }
    void showInfo(const std::string& text) override { infoLabel.setText(text); }
    bool stopRequested() const override { return stopRequested_; }
    void processPending() override { services_.loop.processPending(); }
    void waitAtMost(int milliseconds, const std::function<bool()>& over) override;

    std::string localVersionFile() const { return target_.updateDir + "version.new"; }

    Services& services_;
    UpdateTarget target_;
    platform::ProductVersion installed_;
    std::string updateUrl_;
    int page_ = 0;
    bool startingUp_ = true;
    bool alreadyDownloaded_ = false, offerAccepted_ = false, stopRequested_ = false;
    bool updatedByPackages_ = false;
    bool abandoned_ = false;  // a close request came while starting up
    std::unique_ptr<UpdateNotice> notice_;
    std::unique_ptr<FileDownload> download_;
};

}  // namespace tilvar::updater
