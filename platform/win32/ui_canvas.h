#pragma once
#include <windows.h>

#include <string_view>

#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/list.h"
#include "platform/ui/rect.h"
#include "platform/win32/ui_dpi.h"

namespace platform::win32::peers {

// A row's owner drawing onto a device context; rectangles come in logical
// pixels and are drawn in physical ones.
class DcCanvas final : public ui::Canvas {
public:
    DcCanvas(HDC dc, const Scale& scale, COLORREF background)
        : dc_(dc), scale_(scale), background_(background) {}
    ui::Color textColor() const override { return GetTextColor(dc_); }
    void setTextColor(ui::Color color) override { SetTextColor(dc_, color); }
    void fillBackground(const ui::Rect& rect) override;
    void drawLine(const ui::Rect& rect, std::string_view text) override;

private:
    HDC dc_;
    const Scale& scale_;
    COLORREF background_;
};

// Draws a row of a list or drop-down into `area` the way a list box does:
// colours by state, then the widget's own drawing or its text, then the
// focus rectangle.
void drawListRow(const DRAWITEMSTRUCT& item, const RECT& area, ui::ListControl& list,
                 const Scale& scale, HFONT font);

// Fills with a system colour.
void fillSystem(HDC dc, const RECT& rect, int colorIndex);

}  // namespace platform::win32::peers
