#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/processes.h"

namespace platform::headless {

// Logons and windows as a test describes them. A logon succeeds when the
// password is the account's; the started holder then owns one window.
class ScriptedProcesses : public Processes {
public:
    struct Window {
        WindowId id;
        std::uint32_t process;
        std::string className, title;
        std::vector<WindowId> descendants;
    };
    struct Logon {
        std::string user, password, program;
    };

    std::map<std::string, std::string> passwords;  // accounts that can log on, with their passwords
    std::vector<Logon> logons;
    std::vector<Window> windows;
    std::vector<WindowId> quitPosted;
    // Runs on every successful logon, e.g. to load the account's hive.
    std::function<void(const std::string& user)> onLogon;

    std::uint32_t startWithLogon(const std::string& user, const std::string& password,
                                 const std::string& program) override {
        logons.push_back({user, password, program});
        const auto it = passwords.find(user);
        if (it == passwords.end() || it->second != password) return 0;
        const std::uint32_t pid = nextPid_++;
        windows.push_back({0x1000 + pid, pid, "Dormel", "Dormel", {}});
        if (onLogon) onLogon(user);
        return pid;
    }
    std::vector<WindowId> topLevelWindows() override {
        std::vector<WindowId> ids;
        for (const auto& w : windows) ids.push_back(w.id);
        return ids;
    }
    std::vector<WindowId> descendants(WindowId window) override {
        const Window* w = find(window);
        return w ? w->descendants : std::vector<WindowId>{};
    }
    std::uint32_t windowProcess(WindowId window) override {
        const Window* w = find(window);
        return w ? w->process : 0;
    }
    std::string windowClass(WindowId window) override {
        const Window* w = find(window);
        return w ? w->className : std::string();
    }
    std::string windowTitle(WindowId window) override {
        const Window* w = find(window);
        return w ? w->title : std::string();
    }
    void postQuit(WindowId window) override { quitPosted.push_back(window); }

    // Child windows are listed among `windows` too; only top-level ones are
    // returned by topLevelWindows, so tests keep children elsewhere.
    const Window* find(WindowId id) const {
        for (const auto& w : windows)
            if (w.id == id) return &w;
        for (const auto& w : children)
            if (w.id == id) return &w;
        return nullptr;
    }
    std::vector<Window> children;

private:
    std::uint32_t nextPid_ = 4100;
};

}  // namespace platform::headless
