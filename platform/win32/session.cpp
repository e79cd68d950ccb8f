/*
 * Answers questions about windows, processes, the screen and the product version of a file by
 * asking Windows afresh on each call; neither class keeps state. A query that fails yields 0,
 * false, an empty value or a fallback instead of throwing the system's error. Window ids are
 * window handles stored as integers, so they can outlive the window they name.
 */
#include <windows.h>
#include <psapi.h>

#include <vector>

#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"

namespace platform::win32 {

namespace {

HWND windowOf(WindowId id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }

// Turns edges into a position and a size: left 10, top 20, right 110, bottom 60 become 10, 20,
// 100, 40.
ui::Rect rectOf(const RECT& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

class Win32Session final : public Session {
public:
    std::uint32_t windowProcess(WindowId window) override {
        DWORD process = 0;
        if (!IsWindow(windowOf(window)) || !GetWindowThreadProcessId(windowOf(window), &process)) return 0;
        return process;
    }

    std::string processPath(std::uint32_t process) override {
        const Handle opened(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
        if (!opened) return {};
        std::wstring buffer(MAX_PATH, L'\0');
        for (;;) {
            DWORD length = static_cast<DWORD>(buffer.size());
            if (QueryFullProcessImageNameW(opened.get(), 0, buffer.data(), &length))
                return narrow(std::wstring_view(buffer.data(), length));
            // Only a short buffer is worth another try. Doubling from 260 goes through 16640 to
            // 33280, and a failure at that size ends the loop.
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() > 32768) return {};
            buffer.resize(buffer.size() * 2);
        }
    }

    // The list grows until every id fits: a full buffer may have cut it short.
    bool processExists(std::uint32_t process) override {
        // Looks through the ids of all processes, which needs no right to open the one asked for.
        // True says only that the id is in use now, perhaps by a later process. A failed listing
        // gives false.
        std::vector<DWORD> ids(1024);
        for (;;) {
            DWORD bytes = 0;
            const DWORD capacity = static_cast<DWORD>(ids.size() * sizeof(DWORD));
            if (!EnumProcesses(ids.data(), capacity, &bytes)) return false;
            // With 1024 ids the capacity is 4096 bytes; exactly 4096 returned bytes may hide more
            // ids, so the list is read again with room for 2048.
            if (bytes < capacity) {
                ids.resize(bytes / sizeof(DWORD));
                break;
            }
            ids.resize(ids.size() * 2);
        }
        for (DWORD id : ids)
            if (id == process) return true;
        return false;
    }

    void postClose(WindowId window) override { PostMessageW(windowOf(window), WM_CLOSE, 0, 0); }

    std::optional<ui::Rect> taskbar() override {
        const HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
        RECT rect{};
        if (!tray || !GetWindowRect(tray, &rect)) return std::nullopt;
        return rectOf(rect);
    }

    ui::Rect screen() override { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

    ui::Rect workArea() override {
        RECT area{};
        // The work area is the primary screen without the taskbar; the whole screen stands in when
        // it cannot be read.
        if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return screen();
        return rectOf(area);
    }
};

class Win32VersionInfo final : public VersionInfo {
public:
    ProductVersion productVersion(const std::string& path) override {
        const std::wstring file = widen(path);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
        if (size == 0) return {};
        std::vector<char> data(size);
        if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return {};
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // The pointer it sets leads into data, which must live as long as fixed is used.
        if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
            length < sizeof(VS_FIXEDFILEINFO))
            return {};
        // The high word is the major number and the low word the minor: 0x00020005 gives 2 and 5.
        return {static_cast<int>(HIWORD(fixed->dwProductVersionMS)), static_cast<int>(LOWORD(fixed->dwProductVersionMS))};
    }
};

}  // namespace

std::unique_ptr<Session> makeSession() { return std::make_unique<Win32Session>(); }
std::unique_ptr<VersionInfo> makeVersionInfo() { return std::make_unique<Win32VersionInfo>(); }

}  // namespace platform::win32
