/*
 * Changes to a tick made by code reach the peer, while a user's toggle runs onClick instead.
 */
#include "platform/ui/button.h"

#include "platform/ui/form.h"

namespace ui {

void CheckBox::setChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    notify(Aspect::Row, 0);
}

void CheckBox::userToggle() {
    checked_ = !checked_;
    form().dispatch(onClick);
}

}  // namespace ui
