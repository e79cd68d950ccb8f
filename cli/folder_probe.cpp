#include "folder_probe.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/error.h"

namespace tilvar::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Shared with the workers, which may outlive the call when left behind.
struct Probe {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> paths;
    std::vector<std::optional<bool>> answers;
    std::vector<bool> settled;
    std::vector<Clock::time_point> startedAt;
    std::set<std::size_t> asked;  // started and not settled
    std::size_t next = 0;
    std::size_t left = 0;
};

void work(const std::shared_ptr<Probe>& probe, platform::Files& files) {
    std::unique_lock lock(probe->mutex);
    while (probe->left > 0 && probe->next < probe->paths.size()) {
        const std::size_t index = probe->next++;
        probe->startedAt[index] = Clock::now();
        probe->asked.insert(index);
        const std::string path = probe->paths[index];
        lock.unlock();
        std::optional<bool> answer;
        try {
            answer = files.folderExists(path);
        } catch (const platform::PlatformError&) {
            // A check that failed says nothing about the folder.
        }
        lock.lock();
        if (!probe->settled[index]) {
            probe->settled[index] = true;
            probe->answers[index] = answer;
            probe->asked.erase(index);
            --probe->left;
        }
        probe->changed.notify_all();
    }
}

void startWorker(const std::shared_ptr<Probe>& probe, platform::Files& files) {
    std::thread([probe, &files] { work(probe, files); }).detach();
}

}  // namespace

std::vector<std::optional<bool>> probeFolders(platform::Files& files, const std::vector<std::string>& paths,
                                              std::chrono::milliseconds timeout, int workers) {
    if (paths.empty()) return {};
    auto probe = std::make_shared<Probe>();
    probe->paths = paths;
    probe->answers.resize(paths.size());
    probe->settled.resize(paths.size());
    probe->startedAt.resize(paths.size());
    probe->left = paths.size();
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(workers, 1)), paths.size());
    for (std::size_t i = 0; i < count; ++i) startWorker(probe, files);

    std::unique_lock lock(probe->mutex);
    while (probe->left > 0) {
        probe->changed.wait_for(lock, std::min<std::chrono::milliseconds>(timeout, std::chrono::milliseconds(50)));
        const Clock::time_point now = Clock::now();
        for (auto i = probe->asked.begin(); i != probe->asked.end();) {
            if (now - probe->startedAt[*i] < timeout) {
                ++i;
                continue;
            }
            probe->settled[*i] = true;
            --probe->left;
            i = probe->asked.erase(i);
            if (probe->next < paths.size()) startWorker(probe, files);
        }
    }
    return probe->answers;
}

}  // namespace tilvar::cli
