#pragma once
#include <functional>

#include "platform/ui.h"

namespace tilvar {

// The boundary of every window handler: a registry or file failure ends the
// handler with the platform's error box; a close request that came while it
// waited unwinds it and, once nothing waits any more, closes the window.
void RunGuarded(ui::Form& form, ui::Loop& loop, ui::Dialogs& dialogs, const std::function<void()>& handler);

}  // namespace tilvar
