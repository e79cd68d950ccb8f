#pragma once
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/control.h"

namespace ui {

// A drop-down of the sixteen colours of the Windows 16-colour palette, shown
// as swatches without names. A colour that is none of them is kept as it is
// (no swatch selected) until the user picks one.
class ColorBox : public Control {
public:
    static const std::vector<Color> kSwatches;  // black, maroon, ... white
    ColorBox(Form& form, Panel* parent, Rect bounds)
        : Control(form, parent, bounds) {}
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
    Color color() const { return color_; }
    void setColor(Color color);
    // Index into kSwatches, or -1 when the colour is none of them.
    int swatch() const;
    void userChoose(int swatch);

private:
    Color color_ = 0;
};

}  // namespace ui
