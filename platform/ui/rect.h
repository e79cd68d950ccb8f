/*
 * A position and a size in whole units, all zero by default.
 */
#pragma once

namespace ui {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

}  // namespace ui
