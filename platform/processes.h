#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using WindowId = std::uint64_t;

// Processes and windows of the session.
class Processes {
public:
    virtual ~Processes() = default;
    // Starts the program (a full path, also given as the application name,
    // so nothing is looked for on the search path) under the account, with
    // its profile loaded. Returns the process id, 0 on failure.
    virtual std::uint32_t startWithLogon(const std::string& user, const std::string& password,
                                         const std::string& programPath) = 0;
    virtual std::vector<WindowId> topLevelWindows() = 0;
    // Every window below it, at every depth, in the platform's order.
    virtual std::vector<WindowId> descendants(WindowId window) = 0;
    virtual std::uint32_t windowProcess(WindowId window) = 0;
    virtual std::string windowClass(WindowId window) = 0;  // at most 255 characters
    virtual std::string windowTitle(WindowId window) = 0;  // at most 255 characters
    virtual void postQuit(WindowId window) = 0;
};

}  // namespace platform
