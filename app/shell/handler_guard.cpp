/*
 * Runs a handler and swallows ui::Closing even when the error box throws it, so the close check at
 * the end is still reached.
 */
#include "handler_guard.h"

#include "platform/error.h"

namespace tilvar {

void RunGuarded(ui::Form& form, ui::Loop& loop, ui::Dialogs& dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const platform::PlatformError& error) {
        try {
            dialogs.error(error.what());
        } catch (const ui::Closing&) {
        }
    } catch (const ui::Closing&) {
    }
    if (loop.closeRequested() && !loop.waiting()) form.close();
}

}  // namespace tilvar
