/*
 * Stores the exact colour of a colour box and looks up its swatch on demand, so off-palette
 * colours are kept.
 */
#include "platform/ui/color_box.h"

#include <algorithm>

#include "platform/ui/form.h"

namespace ui {

const std::vector<Color> ColorBox::kSwatches = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

void ColorBox::setColor(Color color) {
    color_ = color;
    notify(Aspect::Current);
}

int ColorBox::swatch() const {
    const auto found = std::find(kSwatches.begin(), kSwatches.end(), color_);
    // With 0x0000FF, pure red, this gives 9; 0x123456 gives -1.
    return found == kSwatches.end() ? -1 : static_cast<int>(found - kSwatches.begin());
}

void ColorBox::userChoose(int swatch) {
    // A bad index changes nothing and runs no onClick.
    if (swatch < 0 || swatch >= static_cast<int>(kSwatches.size())) return;
    color_ = kSwatches[static_cast<std::size_t>(swatch)];
    form().dispatch(onClick);
}

}  // namespace ui
