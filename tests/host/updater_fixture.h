#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/background.h"
#include "platform/headless/memory_file_tree.h"
#include "platform/headless/scripted_http.h"
#include "platform/headless/scripted_session.h"
#include "platform/headless/scripted_ui.h"
#include "updater/updater_window.h"

namespace tilvar::updater {

// Pages by name in failure messages.
inline void PrintTo(Page page, std::ostream* out) {
    // Indexed by the enumerator's value, so the names must stay in the order of Page, with one for
    // each of its values.
    static const char* const names[] = {"NoArguments", "ConfirmDownload", "Downloading", "Extracting",
                                        "ConfirmInstall", "Installing", "Finished", "NotUpdated"};
    *out << "Page::" << names[static_cast<int>(page)];
}

}  // namespace tilvar::updater

namespace tilvar::updater::testing {

// Folders end in a backslash so that names can be appended directly. The constants below are built
// from earlier ones, so their order has to stay.
inline const std::string kProgramDir = "C:\\Program Files\\Tilvar\\";
inline const std::string kMainExe = kProgramDir + "Tilvar.exe";
inline const std::string kUpdateDir = kProgramDir + "Update\\";
inline const std::string kLocalVersion = kUpdateDir + "version.new";
inline const std::string kArchive = kUpdateDir + "Tilvar.zip";
inline const std::string kUrl = "http://updates.example/update";
inline const std::string kArchiveUrl = kUrl + "/Tilvar.zip";
inline const std::string kDownloadError = "Ошибка: невозможно загрузить файл \"" + kArchiveUrl + "\"!";
inline constexpr platform::WindowId kMainWindow = 132456;

// Worker jobs that run when the test says: the transfer first, its report
// on the window's thread later.
class SteppedBackground : public platform::Background {
public:
    // Only queues the pair; nothing runs until work() or runAll().
    void run(std::function<void()> work, std::function<void()> done) override {
        jobs_.emplace_back(std::move(work), std::move(done));
    }
    std::size_t pending() const { return jobs_.size(); }
    // The next job's work only; its report stays due.
    void work() {
        // A job must be pending, as front() on an empty deque is undefined. The job leaves the
        // queue before it runs, so work that queues another job does not disturb it.
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        job.first();
        reports_.push_back(std::move(job.second));
    }
    // Takes the oldest report due, so a work() call has to come first.
    void report() {
        auto done = std::move(reports_.front());
        reports_.pop_front();
        done();
    }
    void runAll() {
        // The queue is tested again after each report, so a job started by a report runs too. A
        // report left due by a separate work() call needs its own report().
        while (!jobs_.empty()) {
            work();
            report();
        }
    }

private:
    std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs_;
    std::deque<std::function<void()>> reports_;
};

// Keeps the forms it realized, so the test can reach the notice.
class RecordingToolkit : public platform::headless::HeadlessToolkit {
public:
    std::vector<std::string> realized;
    void realize(ui::Form& form, ui::Form* owner) override {
        // The caption is copied, so the entry remains after the form is gone.
        realized.push_back(form.caption);
        HeadlessToolkit::realize(form, owner);
    }
};

// Extraction and installation as the test wants them to end.
class ScriptedInstaller : public UpdateInstaller {
public:
    StepOutcome extractOutcome{true, {}}, installOutcome{true, {}};
    // Run inside the step, before its outcome is returned, so a hook can still change that
    // outcome. An empty one is skipped.
    std::function<void(StepProgress&)> duringExtract, duringInstall;
    std::vector<std::string> calls;

    StepOutcome extract(const UpdateTarget&, StepProgress& progress) override {
        calls.push_back("extract");
        if (duringExtract) duringExtract(progress);
        return extractOutcome;
    }
    StepOutcome install(const UpdateTarget&, StepProgress& progress) override {
        calls.push_back("install");
        if (duringInstall) duringInstall(progress);
        return installOutcome;
    }
    void startNewVersion(const UpdateTarget& target) override { calls.push_back("start " + target.mainExePath); }
};

class ScriptedNews : public NewsDisplay {
public:
    // Open to the test, which clears it to act as the user hiding the news.
    bool shown = false;
    int opened = 0;
    void open(const UpdateTarget&, ui::Form&) override {
        ++opened;
        shown = true;
    }
    bool visible() const override { return shown; }
    void close() override { shown = false; }
};

// The main program running, an update location on the network and the
// updater beside the main program, with a scripted user.
struct UpdaterMachine {
    platform::headless::MemoryFileTree files;
    platform::headless::ScriptedSession session;
    platform::headless::ScriptedVersionInfo versions;
    platform::headless::ScriptedHttp http;
    SteppedBackground background;
    platform::headless::ScriptedLoop loop;
    RecordingToolkit toolkit;
    ScriptedInstaller installer;
    ScriptedNews news;
    // Must follow the members it refers to. The window comes after it and is therefore destroyed
    // first, while all of them still exist.
    Services services{files, session, versions, http, background, loop, toolkit, kProgramDir + "Tovrik.exe",
                      {std::to_string(kMainWindow), kUrl}, &installer, &news};
    std::unique_ptr<UpdaterWindow> window;
    bool started = false;

    UpdaterMachine() {
        files.createFolders(kProgramDir);
        // Three lookups lead from the window number to process 3300, from there to the program's
        // path, and from the path to version 1.9.
        session.windows[kMainWindow] = 3300;
        session.processes[3300] = kMainExe;
        versions.versions[kMainExe] = {1, 9};
    }

    void offer(const std::string& versionFile) { http.answers[kUrl + "/version.new"] = {.body = versionFile}; }

    // The version file's transfer, then its report.
    void answerVersionFile() {
        loop.then([this] { background.runAll(); });
    }

    void slideNotice() {
        loop.then([this] {
            ui::Timer& slide = window->notice()->slideTimer;
            // The limit keeps a slide that never stops from hanging the test. A full slide from
            // 748 to 640 in steps of 2 takes 54 ticks, far below 1000.
            for (int ticks = 0; slide.enabled() && ticks < 1000; ++ticks) slide.userTick();
        });
    }

    void acceptNotice() {
        slideNotice();
        // Clicked once the notice has risen; the second slide then takes it off the screen.
        loop.then([this] { window->notice()->actionLabel.userClick(); });
        slideNotice();
    }

    void letNoticePass() {
        slideNotice();
        loop.then([this] { window->noticeTimer.userTick(); });
        slideNotice();
    }

    bool start() {
        window = std::make_unique<UpdaterWindow>(services);
        // Realized before start(), with no owner. Steps have to be queued by now, because
        // window->start() is what plays them.
        toolkit.realize(*window, nullptr);
        started = window->start();
        return started;
    }

    // Offered 1.10 against the installed 1.9, accepted: the download waits to be confirmed.
    void acceptOffer() {
        // 1.10 counts as newer because 10 is greater than 9 as a number; compared as text, it
        // would sort before 1.9.
        offer("1.10\r\n");
        answerVersionFile();
        acceptNotice();
        start();
    }

    // The archive as the update location offers it.
    void offerArchive(std::string body = std::string(1000, 'z'), bool announceLength = true) {
        // Needed before the transfer runs, not before the offer is accepted. With announceLength
        // false the same body comes without its size being told in advance.
        http.answers[kArchiveUrl] = {.body = std::move(body), .announceLength = announceLength};
    }
};

}  // namespace tilvar::updater::testing
