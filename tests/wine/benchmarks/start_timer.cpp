// tilvar_start_timer: how long a program takes to start, measured from
// another Windows process, for the start-up benchmark (start_bench.sh).
//
//   start_timer exit COMMAND_LINE [OUTPUT]  ms until the process ends; its
//                                           standard output goes to OUTPUT
//   start_timer status TITLE TEXT COMMAND_LINE
//                                           ms until the window TITLE of the
//                                           process is shown and its status
//                                           line reads TEXT
//   start_timer paint TITLE COMMAND_LINE    ms until that window is shown and
//                                           painted, status line included
//   start_timer rows TITLE COUNT COMMAND_LINE
//                                           ms until the window TITLE is shown
//                                           and its list view holds COUNT rows
//                                           (the registry editor's value list)
//
// status, paint and rows also print the process's peak working set in KiB, then
// ask the window to close and wait for the process to end. Output: one line,
// "MS" or "MS KIB". Exit code 0 on success, 1 on a time-out or failure.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../probe/target.h"

namespace {

constexpr ULONGLONG kTimeoutMs = 120000;

struct Started {
    PROCESS_INFORMATION process{};
    LARGE_INTEGER at{};
    ~Started() {
        if (process.hProcess) CloseHandle(process.hProcess);
        if (process.hThread) CloseHandle(process.hThread);
    }
};

double msSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Starts the command; with an output file, its standard output goes there
// (created anew), as a redirection in a shell would send it.
bool start(std::wstring commandLine, Started& started, const wchar_t* output = nullptr) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (output) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        file = CreateFileW(output, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = file;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    QueryPerformanceCounter(&started.at);
    const bool made = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, output != nullptr, 0, nullptr,
                                     nullptr, &startup, &started.process) != FALSE;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return made;
}

// The process's own visible top-level window with this title.
HWND windowOf(DWORD pid, const std::wstring& title) {
    for (const probe::Window& window : probe::topLevelWindows())
        if (window.pid == pid && window.visible && window.title == title) return window.hwnd;
    return nullptr;
}

bool painted(HWND window) {
    RECT pending{};
    return !GetUpdateRect(window, &pending, FALSE);
}

// Polls until the window is there and `ready` says so; ms from the start.
template <class Ready>
bool waitWindow(Started& started, const std::wstring& title, Ready ready, double& ms) {
    const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
    while (GetTickCount64() < deadline) {
        if (WaitForSingleObject(started.process.hProcess, 0) == WAIT_OBJECT_0) return false;
        if (HWND window = windowOf(started.process.dwProcessId, title)) {
            HWND status = probe::findChild(window, STATUSCLASSNAMEW, 0);
            if (status && ready(window, status)) {
                ms = msSince(started.at);
                return true;
            }
        }
        Sleep(1);
    }
    return false;
}

int finish(Started& started, const std::wstring& title, double ms) {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(started.process.hProcess, &memory, sizeof memory);
    std::printf("%.1f %zu\n", ms, static_cast<std::size_t>(memory.PeakWorkingSetSize / 1024));
    if (HWND window = windowOf(started.process.dwProcessId, title)) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(started.process.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(started.process.hProcess, 1);
        return 1;
    }
    return 0;
}

int usage() {
    std::fputs("usage: start_timer exit COMMAND_LINE [OUTPUT] | status TITLE TEXT COMMAND_LINE | paint TITLE COMMAND_LINE"
               " | rows TITLE COUNT COMMAND_LINE\n",
               stderr);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return usage();
    const std::wstring command = argv[1];
    Started started;
    if (command == L"exit" && (argc == 3 || argc == 4)) {
        if (!start(argv[2], started, argc == 4 ? argv[3] : nullptr)) return 1;
        if (WaitForSingleObject(started.process.hProcess, static_cast<DWORD>(kTimeoutMs)) != WAIT_OBJECT_0) return 1;
        std::printf("%.1f\n", msSince(started.at));
        return 0;
    }
    if (command == L"status" && argc == 5) {
        const std::wstring title = argv[2], text = argv[3];
        if (!start(argv[4], started)) return 1;
        double ms = 0;
        const auto ready = [&](HWND, HWND status) { return probe::textOf(status) == text; };
        if (!waitWindow(started, title, ready, ms)) return 1;
        return finish(started, title, ms);
    }
    if (command == L"paint" && argc == 4) {
        const std::wstring title = argv[2];
        if (!start(argv[3], started)) return 1;
        double ms = 0;
        const auto ready = [](HWND window, HWND status) { return painted(window) && painted(status); };
        if (!waitWindow(started, title, ready, ms)) return 1;
        return finish(started, title, ms);
    }
    if (command == L"rows" && argc == 5) {
        const std::wstring title = argv[2];
        const LRESULT count = _wtoi(argv[3]);
        if (!start(argv[4], started)) return 1;
        double ms = 0;
        const auto ready = [&](HWND window, HWND) {
            HWND list = probe::findChild(window, WC_LISTVIEWW, 0);
            const std::optional<LRESULT> rows = list ? probe::ask(list, LVM_GETITEMCOUNT) : std::nullopt;
            return rows && *rows >= count;
        };
        if (!waitWindow(started, title, ready, ms)) return 1;
        return finish(started, title, ms);
    }
    return usage();
}
