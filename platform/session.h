#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/processes.h"
#include "platform/ui/rect.h"

namespace platform {

// What one program may learn about another of the session, and where the
// desktop's taskbar is. Rectangles are in screen pixels.
class Session {
public:
    virtual ~Session() = default;
    // The process that owns the window; 0 when the window is gone.
    virtual std::uint32_t windowProcess(WindowId window) = 0;
    // Full path of the process's executable; empty when it cannot be queried.
    virtual std::string processPath(std::uint32_t process) = 0;
    virtual bool processExists(std::uint32_t process) = 0;
    // Asks the window to close, as its close box would; does not wait.
    virtual void postClose(WindowId window) = 0;
    // The rectangle of the top-level window of class "Shell_TrayWnd".
    virtual std::optional<ui::Rect> taskbar() = 0;
    virtual ui::Rect screen() = 0;
    // The screen without the taskbar and other bars docked at its edges.
    virtual ui::Rect workArea() = 0;
};

// The product version a program file carries in its version information.
struct ProductVersion {
    int major = 0, minor = 0;
};

class VersionInfo {
public:
    virtual ~VersionInfo() = default;
    // The two upper parts of the product version; 0.0 without version information.
    virtual ProductVersion productVersion(const std::string& path) = 0;
};

}  // namespace platform
