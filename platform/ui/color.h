#pragma once
#include <cstdint>

namespace ui {

// A colour with red in the lowest byte, as COLORREF.
using Color = std::uint32_t;

}  // namespace ui
