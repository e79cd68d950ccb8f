#include <windows.h>

#include <cstring>

#include "platform/secret.h"
#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/system_error.h"

namespace platform::win32 {

namespace {

constexpr int kOpenAttempts = 10;  // another program may hold the clipboard for a moment
constexpr DWORD kOpenPause = 20;   // milliseconds

// Movable global memory holding a copy of the bytes, until the clipboard
// takes it over.
class GlobalCopy {
public:
    GlobalCopy(const void* bytes, std::size_t size) : memory_(GlobalAlloc(GMEM_MOVEABLE, size)) {
        if (!memory_) throw systemError(GetLastError());
        std::memcpy(GlobalLock(memory_), bytes, size);
        GlobalUnlock(memory_);
    }
    ~GlobalCopy() {
        if (memory_) GlobalFree(memory_);
    }
    GlobalCopy(const GlobalCopy&) = delete;
    GlobalCopy& operator=(const GlobalCopy&) = delete;

    void handTo(UINT format) {
        if (!SetClipboardData(format, memory_)) throw systemError(GetLastError());
        memory_ = nullptr;
    }

private:
    HGLOBAL memory_;
};

class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) {
        for (int attempt = 0; !OpenClipboard(owner); ++attempt) {
            if (attempt + 1 == kOpenAttempts) throw systemError(GetLastError());
            Sleep(kOpenPause);
        }
    }
    ~OpenClipboardScope() { CloseClipboard(); }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
};

// The clipboard belongs to a hidden message-only window of its own, so
// the data stays there whichever of the program's windows comes and goes.
class Win32Clipboard final : public Clipboard {
public:
    Win32Clipboard()
        : owner_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)),
          richText_(RegisterClipboardFormatW(L"Rich Text Format")) {}
    ~Win32Clipboard() override {
        if (owner_) DestroyWindow(owner_);
    }
    Win32Clipboard(const Win32Clipboard&) = delete;
    Win32Clipboard& operator=(const Win32Clipboard&) = delete;

    void putText(const std::string& rtf, const std::string& plain) override {
        std::wstring wide = widen(plain);
        GlobalCopy unicode(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
        SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
        GlobalCopy rich(rtf.c_str(), rtf.size() + 1);
        const OpenClipboardScope open(owner_);
        if (!EmptyClipboard()) throw systemError(GetLastError());
        unicode.handTo(CF_UNICODETEXT);
        if (richText_ && !rtf.empty()) rich.handTo(richText_);
    }

private:
    HWND owner_;
    UINT richText_;
};

}  // namespace

std::unique_ptr<Clipboard> makeClipboard() { return std::make_unique<Win32Clipboard>(); }

}  // namespace platform::win32
