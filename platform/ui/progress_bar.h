#pragma once
#include "platform/ui/control.h"

namespace ui {

// A bar that shows a percentage, 0 to 100.
class ProgressBar : public Control {
public:
    ProgressBar(Form& form, Panel* parent, Rect bounds) : Control(form, parent, bounds) {}
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
    int position() const { return position_; }
    void setPosition(int percent);

private:
    int position_ = 0;
};

}  // namespace ui
