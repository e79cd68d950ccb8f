#pragma once
#include <string>

#include "platform/ui/control.h"

namespace ui {

class Edit : public Control {
public:
    Edit(Form& form, Panel* parent, Rect bounds, bool password = false)
        : Control(form, parent, bounds), password(password) {}
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
    const bool password;
    // The native side reports typed text through this; no event follows.
    void userSetText(std::string text);
    // Empties the field so that a password does not linger: the text is
    // overwritten in place, in the native field too, before it goes.
    void wipe();
};

}  // namespace ui
