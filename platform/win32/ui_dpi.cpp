/*
 * Converts between logical layout pixels and a monitor's physical ones, finds a window's DPI and
 * makes fonts for it. Functions that older systems lack are looked up in user32 at run time;
 * without them the screen's DPI and the plain frame calculation take over. A font that cannot be
 * made throws a PlatformError, so callers get no null font.
 */
#include "platform/win32/ui_dpi.h"

#include "platform/error.h"

namespace platform::win32::peers {

namespace {

// Functions of newer systems, looked up once so the programs still start on
// systems without them.
template <class Function>
Function user32Function(const char* name) {
    // Takes no reference on the library. Callers have to test for null, which also comes back when
    // the system lacks the function.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return nullptr;
    // Through a generic function pointer: the cast itself is what Windows documents.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

int screenDpi() {
    WindowDc screen(nullptr);
    return screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : kLogicalDpi;
}

// The family says what to fall back to where the face is missing: a
// fixed-pitch text must stay in columns.
FontHandle makeFont(const wchar_t* face, int points, int weight, int dpi, BYTE family) {
    // A negative height asks for character height without the internal leading. 8 points are 11
    // pixels at 96 DPI and 16 at 144.
    HFONT font = CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, family, face);
    if (!font) throw PlatformError("CreateFontW failed");
    return FontHandle(font);
}

}  // namespace

RECT Scale::rect(const ui::Rect& logical) const {
    // The width is scaled by itself, so equal widths stay equal wherever they start. At 144 DPI
    // left 1 and width 1 become 2 and 2, with the right edge at 4, where scaling edge 2 would give
    // 3.
    const int left = px(logical.left), top = px(logical.top);
    return {left, top, left + px(logical.width), top + px(logical.height)};
}

ui::Rect Scale::logicalRect(const RECT& physical) const {
    // Here the edges are converted and then subtracted, so a round trip through rect can differ by
    // a pixel through rounding.
    const int left = logical(physical.left), top = logical(physical.top);
    return {left, top, logical(physical.right) - left, logical(physical.bottom) - top};
}

int windowDpi(HWND window) {
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
    }
    return screenDpi();
}

SIZE outerSize(SIZE client, DWORD style, DWORD exStyle, bool hasMenu, int dpi) {
    static const auto adjustForDpi = user32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
    // The frame grows outward from the origin, making left and top negative; the differences below
    // give the full size.
    RECT rect{0, 0, client.cx, client.cy};
    if (!adjustForDpi || !adjustForDpi(&rect, style, hasMenu, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&rect, style, hasMenu, exStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

FontHandle makeFaceFont(const std::wstring& face, int pixels, bool bold, bool underline, int dpi) {
    // Scales from 96 and not from 72 points: 16 pixels become 24 at 144 DPI.
    HFONT font = CreateFontW(-MulDiv(pixels, dpi, kLogicalDpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                             underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, VARIABLE_PITCH, face.c_str());
    if (!font) throw PlatformError("CreateFontW failed");
    return FontHandle(font);
}

FontSet::FontSet(int dpi)
    : normal_(makeFont(L"Microsoft Sans Serif", 8, FW_NORMAL, dpi, VARIABLE_PITCH | FF_SWISS)),
      bold_(makeFont(L"Microsoft Sans Serif", 8, FW_BOLD, dpi, VARIABLE_PITCH | FF_SWISS)),
      mono_(makeFont(L"Courier New", 8, FW_NORMAL, dpi, FIXED_PITCH | FF_MODERN)),
      tip_(makeFont(L"Tahoma", 8, FW_NORMAL, dpi, VARIABLE_PITCH | FF_SWISS)) {}

}  // namespace platform::win32::peers
