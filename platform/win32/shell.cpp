#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/system_library.h"

#include <windows.h>
#include <shellapi.h>

namespace platform::win32 {

namespace {

class Win32Shell : public Shell {
public:
    void openHidden(const std::string& program, const std::string& parameters) override {
        static const auto shellExecute = systemFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
        shellExecute(nullptr, L"open", widen(program).c_str(), widen(parameters).c_str(), nullptr, SW_HIDE);
    }
};

}  // namespace

std::unique_ptr<Shell> makeShell() { return std::make_unique<Win32Shell>(); }

}  // namespace platform::win32
