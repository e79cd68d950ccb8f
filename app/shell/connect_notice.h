#pragma once
#include <string>

#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/loop.h"
#include "platform/ui/panel.h"

namespace tilvar {

// The notice shown while an account is logged on and its profile loaded.
// Nothing waits on it, so a click beside the panels leaves it alone.
class ConnectNotice : public ui::Panel {
public:
    explicit ConnectNotice(ui::Form& form);

    ui::Label message;

    // Shown and painted at once: the call that follows blocks the window.
    void showFor(const std::string& name, ui::Loop& loop);
};

}  // namespace tilvar
