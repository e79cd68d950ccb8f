// The updater's later pages on the real window, for screenshots under Wine:
// an update already downloaded, the offer taken by itself, and extraction
// and installation made up (the installation takes a few seconds, so that
// its page can be seen). Files, processes and the network are made up; the
// window, its loop and its timers are real.
#include <chrono>
#include <thread>

#include "platform/headless/memory_file_tree.h"
#include "platform/headless/scripted_http.h"
#include "platform/headless/scripted_session.h"
#include "platform/win32/backends.h"
#include "updater/updater_window.h"

namespace {

using namespace tilvar::updater;

class MadeUpInstaller : public UpdateInstaller {
public:
    StepOutcome extract(const UpdateTarget&, StepProgress& progress) override {
        progress.showPercent(100);
        return {true, {}};
    }
    StepOutcome install(const UpdateTarget&, StepProgress& progress) override {
        for (int percent = 0; percent <= 100; percent += 2) {
            progress.showPercent(percent);
            progress.processPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
        }
        return {true, {}};
    }
    void startNewVersion(const UpdateTarget&) override {}
};

// Takes the notice's offer once it has been up for a moment.
class OfferTaker : public ui::Toolkit {
public:
    explicit OfferTaker(ui::Toolkit& real) : real_(real) {}
    void realize(ui::Form& form, ui::Form* owner) override {
        if (auto* window = dynamic_cast<UpdaterWindow*>(&form)) {
            taker_ = std::make_unique<ui::Timer>(*window, 2500);
            taker_->onTick = [this, window] {
                if (!window->notice()) return;
                window->notice()->actionLabel.userClick();
                taker_->stop();
            };
            taker_->start();
        }
        real_.realize(form, owner);
    }
    std::uint64_t windowHandle(const ui::Form& form) const override { return real_.windowHandle(form); }
    ui::Rect windowRect(const ui::Form& form) const override { return real_.windowRect(form); }
    // Before the window goes: its timer must not outlive it.
    void forget() { taker_.reset(); }

private:
    ui::Toolkit& real_;
    std::unique_ptr<ui::Timer> taker_;
};

}  // namespace

int wmain() {
    using namespace platform::headless;
    const std::string program = "C:\\Tilvar\\Tilvar.exe", updateDir = "C:\\Tilvar\\Update\\";
    MemoryFileTree files;
    files.put(updateDir + "version.new", "1.1\r\n");
    files.put(updateDir + "Tilvar.zip", "PK");
    ScriptedSession session;
    session.windows[1] = 1;
    session.processes[1] = program;
    ScriptedVersionInfo versions;
    ScriptedHttp http;
    auto background = platform::win32::makeBackground();
    auto loop = platform::win32::makeLoop();
    auto toolkit = platform::win32::makeToolkit(*loop, "Tovrik");
    OfferTaker offerTaker(*toolkit);
    MadeUpInstaller installer;
    Services services{files, session, versions, http, *background, *loop, offerTaker, "C:\\Tilvar\\Tovrik.exe",
                      {"1", "http://updates.example/update"}, &installer};

    UpdaterWindow window(services);
    offerTaker.realize(window, nullptr);
    const int result = window.start() ? loop->run(window) : 1;
    offerTaker.forget();
    return result;
}
