/*
 * Writes UTF-8 text to standard output or standard error and picks the route by what the handle
 * is: wide characters for a console, the bytes unchanged for a file or pipe. Both routes loop,
 * since a call may take less than it was given, and both give up silently when a write fails.
 */
#include "platform/text.h"
#include "platform/win32/backends.h"

#include <windows.h>

#include <algorithm>

namespace platform::win32 {

namespace {

class Win32Console : public Console {
public:
    void write(Stream stream, std::string_view utf8) override {
        const HANDLE handle = GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
        // A program without a console may have no standard handle; its text is dropped.
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE || utf8.empty()) return;
        // A console takes wide characters whatever its code page; anything
        // else gets the bytes, so a redirected report reads as UTF-8.
        DWORD mode = 0;
        if (GetConsoleMode(handle, &mode)) {
            const std::wstring wide = widen(utf8);
            for (std::size_t done = 0; done < wide.size();) {
                DWORD written = 0;
                // Counted in UTF-16 units: 40000 go as 16384, 16384 and 7232 when each call takes
                // all it is given.
                const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
                // A successful call that wrote nothing also ends the loop, which would otherwise
                // never advance.
                if (!WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) || written == 0) return;
                done += written;
            }
            return;
        }
        for (std::size_t done = 0; done < utf8.size();) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(utf8.size() - done, 1 << 20));
            if (!WriteFile(handle, utf8.data() + done, chunk, &written, nullptr) || written == 0) return;
            done += written;
        }
    }
};

}  // namespace

std::unique_ptr<Console> makeConsole() { return std::make_unique<Win32Console>(); }

}  // namespace platform::win32
