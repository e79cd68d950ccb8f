/*
 * A bar placed directly on the form: Control gets a null parent panel.
 */
#pragma once
#include "platform/ui/control.h"

namespace ui {

class StatusBar : public Control {
public:
    StatusBar(Form& form, Rect bounds) : Control(form, nullptr, bounds) {}
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
};

}  // namespace ui
