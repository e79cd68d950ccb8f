#pragma once
#include <windows.h>

#include <string>

#include "platform/win32/ui_dpi.h"
#include "platform/win32/ui_handles.h"

namespace platform::win32::peers {

// The one balloon tooltip window of a form; each control with a hint is a tool.
class Tooltip {
public:
    Tooltip(HWND form, const Scale& scale, HFONT font);
    // An empty hint removes the control's tool.
    void set(HWND control, const std::string& hint);
    void remove(HWND control);
    void rescale(const Scale& scale, HFONT font);
    // The form's window took the tooltip window along with it.
    void forget() { window_.release(); }

private:
    WindowHandle window_;
};

}  // namespace platform::win32::peers
