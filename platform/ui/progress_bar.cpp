/*
 * Clamps a percentage and notifies only on a real change: 130 while at 100 does nothing.
 */
#include "platform/ui/progress_bar.h"

#include <algorithm>

namespace ui {

void ProgressBar::setPosition(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == position_) return;
    position_ = percent;
    notify(Aspect::Current);
}

}  // namespace ui
