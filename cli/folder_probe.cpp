#include "folder_probe.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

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
    std::function<std::optional<bool>(const std::string&)> check;
    std::size_t next = 0;
    std::size_t left = 0;
};

void work(const std::shared_ptr<Probe>& probe) {
    std::unique_lock lock(probe->mutex);
    while (probe->left > 0 && probe->next < probe->paths.size()) {
        const std::size_t index = probe->next++;
        probe->startedAt[index] = Clock::now();
        probe->asked.insert(index);
        const std::string path = probe->paths[index];
        lock.unlock();
        std::optional<bool> answer;
        try {
            answer = probe->check(path);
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

void startWorker(const std::shared_ptr<Probe>& probe) {
    std::thread([probe] { work(probe); }).detach();
}

// Each path checked on the workers; none where the check failed or timed out.
std::vector<std::optional<bool>> checkAll(std::vector<std::string> toCheck,
                                          std::function<std::optional<bool>(const std::string&)> check,
                                          std::chrono::milliseconds timeout, int workers) {
    if (toCheck.empty()) return {};
    auto probe = std::make_shared<Probe>();
    probe->check = std::move(check);
    probe->paths = std::move(toCheck);
    const std::vector<std::string>& paths = probe->paths;
    probe->answers.resize(paths.size());
    probe->settled.resize(paths.size());
    probe->startedAt.resize(paths.size());
    probe->left = paths.size();
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(workers, 1)), paths.size());
    for (std::size_t i = 0; i < count; ++i) startWorker(probe);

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
            if (probe->next < paths.size()) startWorker(probe);
        }
    }
    return probe->answers;
}

// The folder a path lies in ("C:\\1C\\" for "C:\\1C\\Склад\\"); empty for a root.
std::string parentOf(const std::string& path) {
    std::size_t end = path.size();
    while (end > 0 && (path[end - 1] == '\\' || path[end - 1] == '/')) --end;
    const std::size_t slash = path.find_last_of("\\/", end == 0 ? 0 : end - 1);
    if (slash == std::string::npos || slash + 1 >= end) return {};
    return path.substr(0, slash + 1);
}

}  // namespace

std::vector<std::optional<bool>> probeFolders(platform::Files& files, const std::vector<std::string>& paths,
                                              std::chrono::milliseconds timeout, int workers) {
    // Folders that share a parent are many in a list: a parent that is no
    // folder (missing, or a file) answers for all of them at once. Only an
    // answer the system gives for sure counts: a parent whose check fails
    // leaves its paths to be checked one by one.
    std::unordered_map<std::string, std::size_t> sharing;
    std::vector<std::string> parents(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!(parents[i] = parentOf(paths[i])).empty()) ++sharing[parents[i]];
    // A server is still asked once for each of its paths, each under its own time-out.
    std::vector<std::string> shared;
    for (const auto& [parent, count] : sharing)
        if (count > 1 && !files.isNetworkPath(parent)) shared.push_back(parent);
    const std::vector<std::optional<bool>> holdsNoFolder = checkAll(
        shared,
        [&files](const std::string& parent) -> std::optional<bool> {
            if (files.folderExists(parent)) return false;
            files.fileExists(parent);  // throws when the system cannot tell
            return true;
        },
        timeout, workers);
    std::unordered_set<std::string> empty;
    for (std::size_t i = 0; i < shared.size(); ++i)
        if (holdsNoFolder[i].value_or(false)) empty.insert(shared[i]);

    std::vector<std::optional<bool>> answers(paths.size());
    std::vector<std::string> asked;
    std::vector<std::size_t> askedAt;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (empty.count(parents[i])) {
            answers[i] = false;
        } else {
            asked.push_back(paths[i]);
            askedAt.push_back(i);
        }
    }
    const std::vector<std::optional<bool>> checked = checkAll(
        std::move(asked), [&files](const std::string& path) -> std::optional<bool> { return files.folderExists(path); },
        timeout, workers);
    for (std::size_t i = 0; i < checked.size(); ++i) answers[askedAt[i]] = checked[i];
    return answers;
}

}  // namespace tilvar::cli
