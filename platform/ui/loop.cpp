/*
 * Waits for a form to close with its owner disabled, enabling the owner again even if Closing is
 * thrown.
 */
#include "platform/ui/loop.h"

#include "platform/scope_exit.h"
#include "platform/ui/form.h"

namespace ui {

void showModal(Form& form, Form& owner, Loop& loop) {
    owner.setEnabled(false);
    const platform::ScopeExit reenable([&] { owner.setEnabled(true); });
    loop.waitUntil([&] { return form.closed(); });
}

}  // namespace ui
