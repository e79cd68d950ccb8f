#pragma once
#include <windows.h>

#include <string>

#include "platform/ui/rect.h"
#include "platform/win32/ui_handles.h"

// Forms are laid out in logical 96-DPI pixels; these turn them into the
// physical pixels of the monitor a window is on.
namespace platform::win32::peers {

inline constexpr int kLogicalDpi = 96;

class Scale {
public:
    explicit Scale(int dpi = kLogicalDpi) : dpi_(dpi) {}
    int dpi() const { return dpi_; }
    int px(int logical) const { return MulDiv(logical, dpi_, kLogicalDpi); }
    int logical(int px) const { return MulDiv(px, kLogicalDpi, dpi_); }
    RECT rect(const ui::Rect& logical) const;
    ui::Rect logicalRect(const RECT& physical) const;

private:
    int dpi_;
};

// The window's DPI where the system knows per-window DPI, else the screen's.
int windowDpi(HWND window);

// The outer size of a window whose client area is `client` physical pixels.
SIZE outerSize(SIZE client, DWORD style, DWORD exStyle, bool hasMenu, int dpi);

// The fonts of one form at one DPI, 8 points each.
class FontSet {
public:
    explicit FontSet(int dpi);
    HFONT normal() const { return normal_.get(); }
    HFONT bold() const { return bold_.get(); }
    HFONT mono() const { return mono_.get(); }
    HFONT tip() const { return tip_.get(); }

private:
    FontHandle normal_, bold_, mono_, tip_;
};

// A font of the given face and character height in logical pixels.
FontHandle makeFaceFont(const std::wstring& face, int pixels, bool bold, bool underline, int dpi);

enum class FontRole { Normal, Bold, Mono };

inline HFONT fontFor(const FontSet& fonts, FontRole role) {
    switch (role) {
        case FontRole::Bold: return fonts.bold();
        case FontRole::Mono: return fonts.mono();
        case FontRole::Normal: break;
    }
    return fonts.normal();
}

}  // namespace platform::win32::peers
