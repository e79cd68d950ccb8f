#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/system_library.h"

#include <windows.h>
#include <shellapi.h>

namespace platform::win32 {

namespace {

// The shell library is large and nothing before the first window needs it.
decltype(ShellExecuteW)* shellExecute() {
    static const auto function = systemFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    return function;
}

class Win32Shell : public Shell {
public:
    void openHidden(const std::string& program, const std::string& parameters) override {
        shellExecute()(nullptr, L"open", widen(program).c_str(), widen(parameters).c_str(), nullptr, SW_HIDE);
    }

    void openAddress(const std::string& address, bool activate) override {
        shellExecute()(nullptr, L"open", widen(address).c_str(), nullptr, nullptr,
                       activate ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
    }
};

}  // namespace

std::unique_ptr<Shell> makeShell() { return std::make_unique<Win32Shell>(); }

}  // namespace platform::win32
