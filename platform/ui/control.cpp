/*
 * Keeps a control's state and reports changes to its peer, if one is attached. Construction
 * registers the control with its form and destruction takes it off again, so the form must outlive
 * its controls. Which control has the focus is held by the form alone, and user input goes out
 * through the form's dispatch.
 */
#include "platform/ui/control.h"

#include <utility>

#include "platform/text.h"
#include "platform/ui/form.h"
#include "platform/ui/panel.h"

namespace ui {

Control::Control(Form& form, Panel* parent, Rect bounds, std::string text)
    : form_(form), parent_(parent), bounds_(bounds), text_(std::move(text)) {
    form_.add(this);
}

Control::~Control() {
    // Derived parts are already destroyed when the peer hears this.
    notify(Aspect::Gone);
    form_.remove(this);
}

bool Control::showing() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void Control::setVisible(bool visible) {
    if (visible_ == visible) return;
    // Set before the focus test, since showing() reads it; hiding a panel thus also drops focus
    // held inside it.
    visible_ = visible;
    // A control that disappears gives up the focus it had.
    if (!visible && form_.focused_ && !form_.focused_->showing()) form_.moveFocus(nullptr);
    notify(Aspect::Visible);
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    notify(Aspect::Enabled);
}

void Control::setBounds(const Rect& bounds) {
    bounds_ = bounds;
    notify(Aspect::Place);
}

void Control::setText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    notify(Aspect::Text);
}

void Control::setHint(std::string hint) {
    hint_ = std::move(hint);
    notify(Aspect::Hint);
}

void Control::setFocus() { form_.focus(this); }

bool Control::focused() const { return form_.focused() == this; }

void Control::bringToFront() { notify(Aspect::Front); }

int Control::textWidth(std::string_view text) const {
    if (peer_) {
        int width = peer_->measureText(text);
        // A negative width means the peer could not measure; "abc" then counts as 3 * 6 = 18.
        if (width >= 0) return width;
    }
    // Without a native font: a fixed advance per character.
    return 6 * static_cast<int>(platform::decodeUtf8(text).size());
}

void Control::userClick() { form_.dispatch(onClick); }

void Control::userKey(KeyEvent& event) {
    // Tested here because the wrapping lambda itself is never empty.
    if (onKeyDown) form_.dispatch([&] { onKeyDown(event); });
}

void Control::notify(Aspect aspect, int index) const {
    if (peer_) peer_->update(aspect, index);
}

}  // namespace ui
