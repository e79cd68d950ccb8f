#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_library.h"

namespace platform::win32 {

namespace {

// A UTF-16 copy of a password, zeroed before its memory is given back. It
// is converted straight into its one buffer: no other copy is left behind.
class WidePassword {
public:
    explicit WidePassword(const std::string& utf8) {
        const int size = static_cast<int>(utf8.size());
        const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
        text_.resize(static_cast<std::size_t>(length));
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text_.data(), length);
    }
    ~WidePassword() { SecureZeroMemory(text_.data(), text_.size() * sizeof(wchar_t)); }
    WidePassword(const WidePassword&) = delete;
    WidePassword& operator=(const WidePassword&) = delete;

    const wchar_t* get() const { return text_.c_str(); }

private:
    std::wstring text_;
};

// The window calls come from user32, loaded on first use: the command line
// needs windows only to find the profile holders it started, and under Wine
// loading user32 costs a list of the running account a fifth of its time.
constexpr const wchar_t* kUser = L"user32.dll";

WindowId idOf(HWND window) { return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window)); }
HWND windowOf(WindowId id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<WindowId>*>(list)->push_back(idOf(window));
    return TRUE;
}

// Class names and titles are read into 256 characters, so longer ones
// come back cut at 255.
constexpr int kShortText = 256;

std::string shortText(const wchar_t* buffer, int length) {
    return narrow(std::wstring_view(buffer, length > 0 ? static_cast<std::size_t>(length) : 0));
}

class Win32Processes : public Processes {
public:
    std::uint32_t startWithLogon(const std::string& user, const std::string& password,
                                 const std::string& programPath) override {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWDEFAULT;
        const std::wstring program = widen(programPath);
        // The call may write into the command line, so it gets its own copy.
        std::wstring commandLine = L"\"" + program + L"\"";
        const WidePassword secret(password);
        PROCESS_INFORMATION started{};
        if (!CreateProcessWithLogonW(widen(user).c_str(), nullptr, secret.get(), LOGON_WITH_PROFILE,
                                     program.c_str(), commandLine.data(), 0, nullptr, nullptr, &startup,
                                     &started))
            return 0;
        Handle process(started.hProcess);
        Handle thread(started.hThread);
        return started.dwProcessId;
    }

    std::vector<WindowId> topLevelWindows() override {
        std::vector<WindowId> windows;
        static const auto enumerate = systemFunction<decltype(EnumWindows)>(kUser, "EnumWindows");
        enumerate(collectWindow, reinterpret_cast<LPARAM>(&windows));
        return windows;
    }

    std::vector<WindowId> descendants(WindowId window) override {
        std::vector<WindowId> windows;
        static const auto enumerate = systemFunction<decltype(EnumChildWindows)>(kUser, "EnumChildWindows");
        enumerate(windowOf(window), collectWindow, reinterpret_cast<LPARAM>(&windows));
        return windows;
    }

    std::uint32_t windowProcess(WindowId window) override {
        DWORD process = 0;
        static const auto processOf =
            systemFunction<decltype(GetWindowThreadProcessId)>(kUser, "GetWindowThreadProcessId");
        return processOf(windowOf(window), &process) ? process : 0;
    }

    std::string windowClass(WindowId window) override {
        wchar_t buffer[kShortText] = {};
        static const auto classOf = systemFunction<decltype(GetClassNameW)>(kUser, "GetClassNameW");
        return shortText(buffer, classOf(windowOf(window), buffer, kShortText));
    }

    std::string windowTitle(WindowId window) override {
        wchar_t buffer[kShortText] = {};
        static const auto textOf = systemFunction<decltype(GetWindowTextW)>(kUser, "GetWindowTextW");
        return shortText(buffer, textOf(windowOf(window), buffer, kShortText));
    }

    void postQuit(WindowId window) override {
        static const auto post = systemFunction<decltype(PostMessageW)>(kUser, "PostMessageW");
        post(windowOf(window), WM_QUIT, 0, 0);
    }
};

}  // namespace

std::unique_ptr<Processes> makeProcesses() { return std::make_unique<Win32Processes>(); }

}  // namespace platform::win32
