#pragma once
#include <optional>
#include <string_view>

#include "platform/ui/color.h"
#include "platform/ui/rect.h"

namespace ui {

// Owner drawing of one row: what the row gets, tested without pixels.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual Color textColor() const = 0;
    virtual void setTextColor(Color color) = 0;
    // Fills the rectangle with the background the control set for the row.
    virtual void fillBackground(const Rect& rect) = 0;
    // One line at the top left of the rectangle, cut at its right edge.
    virtual void drawLine(const Rect& rect, std::string_view text) = 0;
};

// An owner-drawn row as the lists draw it: the row's background, then its
// text, in `color` when given and in the list's own colour otherwise.
void drawRow(Canvas& canvas, const Rect& rect, std::string_view text, std::optional<Color> color = std::nullopt);

}  // namespace ui
