#pragma once
#include <string>

#include "platform/ui/control.h"

namespace ui {

struct LabelStyle {
    bool centered = false, wordWrap = false, bold = false, verticalCenter = false;
    bool shadowed = false;  // window-background text with a button-text shadow
    bool raised = false;    // framed like a raised button
    bool recessed = false;  // sunk into the surface: shadow-coloured text over a highlight
    bool link = false;      // underlined, with the hand pointer over it
    std::string fontFace{}; // empty for the form's own font
    int fontPixels = 0;     // character height in logical pixels; 0 for the form's
};

class Label : public Control {
public:
    Label(Form& form, Panel* parent, Rect bounds, std::string text = {}, LabelStyle style = {})
        : Control(form, parent, bounds, std::move(text)), style(style) {}
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
    LabelStyle style;
};

}  // namespace ui
