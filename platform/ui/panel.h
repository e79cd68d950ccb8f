#pragma once
#include <optional>

#include "platform/ui/color.h"
#include "platform/ui/control.h"

namespace ui {

// A linear colour gradient across a rectangle, from its lower left corner
// to its upper right one.
struct Gradient {
    Color lowerLeft = 0, upperRight = 0;
};

struct PanelStyle {
    bool border = true;
    bool desktopBackground = false;
    // Drawn instead of a plain background; labels on it let it show through.
    std::optional<Gradient> gradient{};
};

// An overlay panel or a plain container; hidden panels hide their children.
class Panel : public Control {
public:
    Panel(Form& form, Panel* parent, Rect bounds, PanelStyle style = {}, bool startVisible = false);
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
    PanelStyle style;
};

}  // namespace ui
