#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/session.h"

namespace platform::headless {

// Windows, processes and the desktop as a test describes them.
class ScriptedSession : public Session {
public:
    std::map<WindowId, std::uint32_t> windows;      // window -> owning process
    std::map<std::uint32_t, std::string> processes;  // process -> executable path
    std::optional<ui::Rect> taskbarRect = ui::Rect{0, 740, 1024, 28};
    ui::Rect screenRect{0, 0, 1024, 768};
    ui::Rect work{0, 0, 1024, 740};

    std::uint32_t windowProcess(WindowId window) override {
        const auto found = windows.find(window);
        return found == windows.end() ? 0 : found->second;
    }
    std::string processPath(std::uint32_t process) override {
        const auto found = processes.find(process);
        return found == processes.end() ? std::string() : found->second;
    }
    bool processExists(std::uint32_t process) override { return processes.count(process) != 0; }
    // Close requests posted, in order; a process listed in `closesOnRequest`
    // ends when its window is asked.
    std::vector<WindowId> closeRequests;
    std::set<std::uint32_t> closesOnRequest;
    void postClose(WindowId window) override {
        closeRequests.push_back(window);
        if (closesOnRequest.count(windowProcess(window))) processes.erase(windowProcess(window));
    }
    std::optional<ui::Rect> taskbar() override { return taskbarRect; }
    ui::Rect screen() override { return screenRect; }
    ui::Rect workArea() override { return work; }
};

// Version information by path; a file not listed carries none.
class ScriptedVersionInfo : public VersionInfo {
public:
    std::map<std::string, ProductVersion> versions;
    ProductVersion productVersion(const std::string& path) override {
        const auto found = versions.find(path);
        return found == versions.end() ? ProductVersion{} : found->second;
    }
};

}  // namespace platform::headless
