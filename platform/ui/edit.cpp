#include "platform/ui/edit.h"

#include <algorithm>

#include "platform/secret.h"

namespace ui {

void Edit::userSetText(std::string text) {
    // The native field already shows it: only the model follows.
    Peer* own = peer();
    attach(nullptr);
    // Each keystroke brings the whole text anew: the last copy is wiped, not freed as it is.
    if (password) platform::wipe(text_);
    setText(std::move(text));
    attach(own);
}

void Edit::wipe() {
    std::fill(text_.begin(), text_.end(), '*');
    notify(Aspect::Text);
    platform::wipe(text_);
    notify(Aspect::Text);
}

}  // namespace ui
