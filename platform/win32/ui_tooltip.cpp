/*
 * Keeps a tooltip window in step with the hints of a form's controls. A tool is identified by its
 * control's handle and parent, which toolFor rebuilds for both adding and removing, so no list of
 * tools is kept here.
 */
#include "platform/win32/ui_tooltip.h"

#include <commctrl.h>

#include "platform/error.h"
#include "platform/text.h"

namespace platform::win32::peers {

namespace {

constexpr int kMaxTipWidth = 200;  // logical pixels
constexpr int kReshowDelayMs = 200;

TOOLINFOW toolFor(HWND control) {
    TOOLINFOW tool{sizeof(TOOLINFOW)};
    // The tooltip subclasses the control to watch the mouse itself, so no messages need relaying.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    return tool;
}

// The tooltip breaks lines at "\r\n"; hints keep theirs as '\n'.
std::wstring tipText(const std::string& hint) {
    std::wstring text;
    for (const wchar_t c : widen(hint)) {
        // "a\nb" becomes "a\r\nb".
        if (c == L'\n') text += L'\r';
        text += c;
    }
    return text;
}

}  // namespace

Tooltip::Tooltip(HWND form, const Scale& scale, HFONT font)
    : window_(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr,
                              GetModuleHandleW(nullptr), nullptr)) {
    if (!window_) throw PlatformError("CreateWindowExW(tooltips) failed");
    SendMessageW(window_.get(), TTM_SETDELAYTIME, TTDT_RESHOW, kReshowDelayMs);
    rescale(scale, font);
}

void Tooltip::set(HWND control, const std::string& hint) {
    // Removing first makes a changed hint replace the old tool; for a control without one it does
    // nothing.
    remove(control);
    if (hint.empty()) return;
    std::wstring text = tipText(hint);
    TOOLINFOW tool = toolFor(control);
    // text must live until the send returns.
    tool.lpszText = text.data();
    SendMessageW(window_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Tooltip::remove(HWND control) {
    TOOLINFOW tool = toolFor(control);
    SendMessageW(window_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Tooltip::rescale(const Scale& scale, HFONT font) {
    // Setting a maximum width is also what makes the tooltip honour line breaks.
    SendMessageW(window_.get(), TTM_SETMAXTIPWIDTH, 0, scale.px(kMaxTipWidth));
    SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace platform::win32::peers
