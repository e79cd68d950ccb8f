// How long one repaint of the infobase list holds the window's thread: 1,000
// local rows, then 1,000 rows of which 100 sit on a share that answers only
// after five seconds.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "app_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// A share that takes five seconds for every folder test.
struct SlowShareFiles : platform::headless::MemoryFiles {
    bool folderExists(const std::string& path) override {
        if (path.rfind("\\\\slow\\", 0) == 0) std::this_thread::sleep_for(std::chrono::seconds(5));
        return true;
    }
};

// Work on real threads; answers wait until the window's thread collects them.
struct ThreadedBackground : platform::Background {
    std::mutex lock;
    std::vector<std::function<void()>> answers;
    void run(std::function<void()> work, std::function<void()> done) override {
        std::thread([this, work = std::move(work), done = std::move(done)] {
            work();
            std::lock_guard guard(lock);
            answers.push_back(done);
        }).detach();
    }
};

double paintMs(tilvar::MainWindow& window) {
    const auto start = Clock::now();
    for (int row = 0; row < window.infobaseList.count(); ++row) {
        platform::headless::RecordingCanvas canvas;
        window.infobaseList.onDrawItem(row, canvas, {}, false);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
    static SlowShareFiles files;  // outlives the workers still asleep at exit
    static ThreadedBackground background;
    for (int slow : {0, 100}) {
        tilvar::testing::Machine m;
        m.addAccount("admin", "S-1-5-21-7-500", true);
        for (int i = 0; i < 1000; ++i) {
            const std::string path = i < slow ? "\\\\slow\\1c\\" + std::to_string(i) + "\\"
                                              : "C:\\1C\\" + std::to_string(i) + "\\";
            m.title(platform::Hive::CurrentUser, "", path, "База " + std::to_string(i));
        }
        tilvar::Services slowServices{m.registry, m.accounts, files, m.shell, m.rules, m.fileStore, m.protection,
                                      m.clipboard, m.processes, background, m.loop, m.dialogs, m.toolkit,
                                      m.dateTimeFormats};
        tilvar::MainWindow window(slowServices);
        m.toolkit.realize(window, nullptr);
        double worst = 0, total = 0;
        const int repaints = 20;
        for (int i = 0; i < repaints; ++i) {
            const double ms = paintMs(window);
            worst = std::max(worst, ms);
            total += ms;
        }
        std::printf("1000 rows, %3d on a 5-second share: %.3f ms per repaint on average, %.3f ms at worst\n", slow,
                    total / repaints, worst);
    }
}
