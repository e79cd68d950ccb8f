/*
 * Answers from a cache whether network folders exist, while local ones are tested directly.
 * exists() and refresh() start ask(), whose background job fills a shared flag; the completion
 * copies it into the path's Remote and calls onAnswer_ if the value changed.
 */
#include "folder_states.h"

namespace tilvar {

FolderStates::FolderStates(platform::Files& files, platform::Background& background, std::function<void()> onAnswer,
                           std::function<Clock::time_point()> now)
    : files_(files),
      background_(background),
      onAnswer_(std::move(onAnswer)),
      now_(std::move(now)),
      alive_(std::make_shared<bool>(true)) {}

// The flag is a plain bool, so completions must run on the thread that destroys this object;
// otherwise the test in ask() would race with this write.
FolderStates::~FolderStates() { *alive_ = false; }

bool FolderStates::exists(const std::string& path) {
    if (path.empty()) return false;
    if (!files_.isNetworkPath(path)) return files_.folderExists(path);
    Remote& remote = remote_[path];
    // A repaint storm (scrolling, a window dragged over) asks nothing new.
    if (!remote.asking && (!remote.answeredAt || now_() - *remote.answeredAt >= kRecheck)) ask(path, remote);
    return remote.exists;
}

void FolderStates::refresh(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        if (path.empty() || !files_.isNetworkPath(path)) continue;
        Remote& remote = remote_[path];
        remote.fresh = false;
        // A question already under way is not doubled; its answer counts as fresh.
        if (!remote.asking) ask(path, remote);
    }
}

bool FolderStates::answered(const std::vector<std::string>& paths) const {
    for (const auto& path : paths) {
        const auto it = remote_.find(path);
        // Paths with no entry, such as local ones, count as answered.
        if (it != remote_.end() && !it->second.fresh) return false;
    }
    return true;
}

void FolderStates::ask(const std::string& path, Remote& remote) {
    remote.asking = true;
    auto answer = std::make_shared<bool>(false);
    // The worker uses only the Files object and its own copies, not this, so a slow check may
    // outlast the cache; the Files object must outlive both.
    background_.run([&files = files_, path, answer] { *answer = files.folderExists(path); },
                    [this, alive = alive_, path, answer] {
                        if (!*alive) return;
                        Remote& r = remote_[path];
                        const bool changed = r.exists != *answer;
                        r.asking = false;
                        r.fresh = true;
                        r.exists = *answer;
                        r.answeredAt = now_();
                        // Comes last, so a repaint that calls exists() from here finds the new
                        // answer and its time already stored.
                        if (changed && onAnswer_) onAnswer_();
                    });
}

}  // namespace tilvar
