/*
 * Push button and tick box controls; the tick box adds a state that code sets without an event and
 * the user flips with one.
 */
#pragma once
#include <string>

#include "platform/ui/control.h"

namespace ui {

class Button : public Control {
public:
    Button(Form& form, Panel* parent, Rect bounds, std::string text)
        : Control(form, parent, bounds, std::move(text)) {}
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
};

class CheckBox : public Control {
public:
    CheckBox(Form& form, Panel* parent, Rect bounds, std::string text)
        : Control(form, parent, bounds, std::move(text)) {}
    // Overridden per class so that make receives the concrete type.
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    void userToggle();

private:
    bool checked_ = false;
};

}  // namespace ui
