#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/win32/backends.h"

namespace platform::win32 {

namespace {

// Posted to the hand-over window: lParam is a Job whose `done` is due.
constexpr UINT kJobDone = WM_APP + 40;

struct Job {
    std::function<void()> work, done;
};

// Where the workers hand their jobs back; gone with the Background, after
// which late jobs are dropped by their workers.
struct HandOver {
    std::atomic<HWND> window{nullptr};
};

LRESULT CALLBACK handOverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kJobDone) {
        std::unique_ptr<Job> job(reinterpret_cast<Job*>(lParam));
        try {
            job->done();
        } catch (...) {
            // Nothing may cross into the window procedure's caller.
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class ThreadBackground : public Background {
public:
    ThreadBackground() : handOver_(std::make_shared<HandOver>()) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = handOverProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TilvarHandOver";
        RegisterClassW(&windowClass);
        handOver_->window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                            nullptr, windowClass.hInstance, nullptr);
    }
    ~ThreadBackground() override {
        if (HWND window = handOver_->window.exchange(nullptr)) DestroyWindow(window);
    }
    ThreadBackground(const ThreadBackground&) = delete;
    ThreadBackground& operator=(const ThreadBackground&) = delete;

    void run(std::function<void()> work, std::function<void()> done) override {
        auto job = std::make_unique<Job>(Job{std::move(work), std::move(done)});
        std::thread([handOver = handOver_, job = std::move(job)]() mutable {
            try {
                job->work();
            } catch (...) {
                return;
            }
            HWND window = handOver->window.load();
            if (window && PostMessageW(window, kJobDone, 0, reinterpret_cast<LPARAM>(job.get()))) job.release();
        }).detach();
    }

private:
    std::shared_ptr<HandOver> handOver_;
};

}  // namespace

std::unique_ptr<Background> makeBackground() { return std::make_unique<ThreadBackground>(); }

}  // namespace platform::win32
