/*
 * Paints owner-drawn rows with GDI, turning the widget's logical rectangles into physical pixels
 * just before each call. drawListRow prepares the device context first (font, text colour,
 * background), then lets the widget draw through a DcCanvas or writes the row's text itself, and
 * puts the focus rectangle on last. drawLine depends on that preparation, since it draws with the
 * font, colour and background mode the context already has.
 */
#include "platform/win32/ui_canvas.h"

#include "platform/text.h"
#include "platform/win32/ui_handles.h"

namespace platform::win32::peers {

namespace {

// Logical pixels between a row's edge and its text, so that the focus
// rectangle drawn on the edge stays clear of the first letter.
constexpr int kTextPadding = 2;

}  // namespace

void fillSystem(HDC dc, const RECT& rect, int colorIndex) {
    FillRect(dc, &rect, GetSysColorBrush(colorIndex));
}

void DcCanvas::fillBackground(const ui::Rect& rect) {
    const RECT physical = scale_.rect(rect);
    // ETO_OPAQUE with no characters fills the rectangle in the background colour without a brush
    // to create. The old colour goes back because later drawing uses the same context.
    const COLORREF previous = SetBkColor(dc_, background_);
    ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &physical, nullptr, 0, nullptr);
    SetBkColor(dc_, previous);
}

void DcCanvas::drawLine(const ui::Rect& rect, std::string_view text) {
    RECT physical = scale_.rect(rect);
    const std::wstring wide = widen(text);
    DrawTextW(dc_, wide.c_str(), static_cast<int>(wide.size()), &physical,
              DT_SINGLELINE | DT_NOPREFIX | DT_TOP | DT_LEFT | DT_END_ELLIPSIS);
}

void drawListRow(const DRAWITEMSTRUCT& item, const RECT& area, ui::ListControl& list,
                 const Scale& scale, HFONT font) {
    const HDC dc = item.hDC;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0 || !IsWindowEnabled(item.hwndItem);
    const int background = selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    const Selected selectedFont(dc, font);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    fillSystem(dc, area, background);
    SetBkMode(dc, TRANSPARENT);

    // An empty list reports itemID as (UINT)-1, which becomes row -1: background and focus are
    // still painted, but no row is asked for.
    const int row = static_cast<int>(item.itemID);
    if (row >= 0 && row < list.count()) {
        DcCanvas canvas(dc, scale, GetSysColor(background));
        const ui::Rect logical = scale.logicalRect(area);
        const ui::Rect text{logical.left + kTextPadding, logical.top, logical.width - kTextPadding, logical.height};
        if (list.onDrawItem)
            list.drawItem(row, canvas, text, selected);
        else
            canvas.drawLine(text, list.rowText(row));
    }
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) DrawFocusRect(dc, &area);
}

}  // namespace platform::win32::peers
