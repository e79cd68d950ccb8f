#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_library.h"

#include <windows.h>
#include <shellapi.h>

namespace platform::win32 {

namespace {

// The shell library is large and nothing before the first window needs it:
// only an address is opened through it.
decltype(ShellExecuteW)* shellExecute() {
    static const auto function = systemFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    return function;
}

class Win32Shell : public Shell {
public:
    void openHidden(const std::string& program, const std::string& parameters) override {
        // A program is started as the shell would start it, without the
        // shell: loading its library would hold the window that asks.
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        // The call may write into the command line, so it gets its own copy.
        std::wstring commandLine = L"\"" + widen(program) + L"\"";
        if (!parameters.empty()) commandLine += L" " + widen(parameters);
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &started))
            return;
        Handle process(started.hProcess);
        Handle thread(started.hThread);
    }

    void openAddress(const std::string& address, bool activate) override {
        shellExecute()(nullptr, L"open", widen(address).c_str(), nullptr, nullptr,
                       activate ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
    }
};

}  // namespace

std::unique_ptr<Shell> makeShell() { return std::make_unique<Win32Shell>(); }

}  // namespace platform::win32
