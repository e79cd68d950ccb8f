/*
 * Paints a list row: background first, text over it, then the canvas's former text colour put
 * back.
 */
#include "platform/ui/canvas.h"

namespace ui {

void drawRow(Canvas& canvas, const Rect& rect, std::string_view text, std::optional<Color> color) {
    canvas.fillBackground(rect);
    const Color normal = canvas.textColor();
    if (color) canvas.setTextColor(*color);
    canvas.drawLine(rect, text);
    canvas.setTextColor(normal);
}

}  // namespace ui
