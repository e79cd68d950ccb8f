#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/background.h"
#include "platform/files.h"

namespace tilvar {

// Whether an infobase's folder exists, asked at every paint. A local path is
// tested on the spot; a network path is tested off the window's thread, since
// an unreachable server holds the caller for many seconds: a paint asks again
// once the last answer is a few seconds old (one question at a time per path),
// the last answer stands meanwhile (a folder that exists, the first time), and
// an answer that changes it is announced so the list repaints.
class FolderStates {
public:
    using Clock = std::chrono::steady_clock;
    // How old an answer may grow before a paint asks again.
    static constexpr Clock::duration kRecheck = std::chrono::seconds(3);

    FolderStates(platform::Files& files, platform::Background& background, std::function<void()> onAnswer,
                 std::function<Clock::time_point()> now = Clock::now);
    ~FolderStates();
    FolderStates(const FolderStates&) = delete;
    FolderStates& operator=(const FolderStates&) = delete;

    // For painting: never blocks on the network.
    bool exists(const std::string& path);
    // Asks every network path of the list anew; `answered` then says when
    // each of them has a fresh answer.
    void refresh(const std::vector<std::string>& paths);
    bool answered(const std::vector<std::string>& paths) const;

private:
    struct Remote {
        bool exists = true;
        bool asking = false;
        bool fresh = false;  // answered since the last refresh
        std::optional<Clock::time_point> answeredAt;
    };
    void ask(const std::string& path, Remote& remote);

    platform::Files& files_;
    platform::Background& background_;
    std::function<void()> onAnswer_;
    std::function<Clock::time_point()> now_;
    std::map<std::string, Remote> remote_;
    // Answers that arrive after this object is gone find the flag cleared.
    std::shared_ptr<bool> alive_;
};

}  // namespace tilvar
