#pragma once

namespace ui {

// Virtual-key codes, the platform's own numbers.
namespace key {
inline constexpr int Tab = 0x09, Enter = 0x0D, Escape = 0x1B, Space = 0x20;
inline constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Delete = 0x2E;
inline constexpr int F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F5 = 0x74, F6 = 0x75,
                     F7 = 0x76, F8 = 0x77;
}  // namespace key

struct KeyEvent {
    int key = 0;
    bool shift = false, ctrl = false, alt = false;
    bool consumed = false;  // a consumed key never reaches the control
};

}  // namespace ui
