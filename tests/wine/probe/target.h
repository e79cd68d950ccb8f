#pragma once
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Windows of another process, as the probe sees them.
namespace probe {

struct Window {
    HWND hwnd = nullptr;
    DWORD pid = 0;
    std::wstring className;  // without an activation context's "x.y.z!" prefix
    std::wstring title;
    bool visible = false;
    bool messageOnly = false;
};

// Every top-level and message-only window of the desktop.
std::vector<Window> topLevelWindows();
// The top-level window with exactly this title, a visible one first; null if none.
HWND findTopLevel(const std::wstring& title);
// Every descendant of the window, depth first in Z order.
std::vector<Window> descendants(HWND top);
// The index-th visible descendant of the class (case-insensitive); null if none.
HWND findChild(HWND top, const std::wstring& className, int index);

// A message sent with a time-out, so that a hung program fails the probe
// instead of stalling it; empty when it timed out.
std::optional<LRESULT> ask(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
std::wstring classOf(HWND hwnd);
// WM_GETTEXT, which the system marshals between processes.
std::wstring textOf(HWND hwnd);

// A buffer inside the window's process, for the messages whose pointers the
// system does not carry across (the common controls' own ones).
class RemoteBuffer {
public:
    RemoteBuffer(HWND owner, std::size_t bytes);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool valid() const { return address_ != nullptr; }
    LPARAM at(std::size_t offset = 0) const;
    bool write(const void* data, std::size_t bytes, std::size_t offset = 0);
    bool read(void* data, std::size_t bytes, std::size_t offset = 0) const;
    // A NUL-terminated UTF-16 string stored at the offset.
    std::wstring readString(std::size_t offset, std::size_t maxChars) const;

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

}  // namespace probe
