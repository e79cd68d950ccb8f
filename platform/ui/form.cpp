/*
 * Tracks a form's controls, focus and lifetime, and runs handlers such as onShow through dispatch,
 * which also carries out a pending close request. State changes made by code go to the peer
 * through notify; the user* methods bring input the other way. A closed form stays closed: show()
 * does not revive it.
 */
#include "platform/ui/form.h"

#include <utility>

#include "platform/error.h"
#include "platform/ui/control.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/loop.h"
#include "platform/ui/timer.h"

namespace ui {

Form::Form(std::string caption, int clientWidth, int clientHeight, FormStyle style)
    : caption(std::move(caption)),
      clientWidth(clientWidth),
      clientHeight(clientHeight),
      style(style),
      visible_(!style.startHidden) {}

void Form::show() {
    if (visible_ || closed_) return;
    visible_ = true;
    notify(Aspect::Visible);
    userShown();
}

void Form::moveTo(int left, int top) {
    if (left == left_ && top == top_) return;
    left_ = left;
    top_ = top;
    notify(Aspect::Place);
}

Form::~Form() {
    if (peer_) peer_->update(Aspect::Gone, -1);
}

void Form::remove(Control* control) {
    std::erase(controls_, control);
    if (focused_ == control) focused_ = nullptr;
}

void Form::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    notify(Aspect::Enabled);
}

void Form::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    notify(Aspect::Style);
}

void Form::moveFocus(Control* control) {
    // focused_ is replaced before onExit runs, so the handler already sees the new focus.
    Control* const left = std::exchange(focused_, control);
    if (left && left != control && left->onExit) left->onExit();
}

void Form::focus(Control* control) {
    moveFocus(control);
    if (control) control->notify(Aspect::Focus);
}

void Form::userFocusChanged(Control* control) {
    // A change that focus() already stored is ignored when reported back, so onExit does not run
    // twice.
    if (control != focused_) dispatch([&] { moveFocus(control); });
}

void Form::close() {
    if (closed_) return;
    // Set first, so that a close() from inside onDestroy returns at once.
    closed_ = true;
    if (onDestroy) onDestroy();
    notify(Aspect::Visible);
}

void Form::setBoundary(Loop& loop, Dialogs& dialogs) {
    loop_ = &loop;
    dialogs_ = &dialogs;
}

void Form::dispatch(const std::function<void()>& handler) {
    if (!loop_) {
        if (handler) handler();
        return;
    }
    try {
        if (handler) handler();
    } catch (const platform::PlatformError& error) {
        try {
            dialogs_->error(error.what());
        } catch (const Closing&) {
        }
    } catch (const Closing&) {
    }
    // If handler B ran during handler A's wait, waiting() is still true after B; the close comes
    // after A.
    if (loop_->closeRequested() && !loop_->waiting()) close();
}

void Form::userShown() {
    if (shown_ || !visible_) return;
    shown_ = true;
    dispatch(onShow);
}

void Form::userCloseRequest() {
    if (onCloseRequest)
        dispatch(onCloseRequest);
    else
        close();
}

void Form::userKey(KeyEvent& event) {
    if (onKeyDown) dispatch([&] { onKeyDown(event); });
    // The preview handler may have closed the form; the menu and the focused control then get
    // nothing.
    if (event.consumed || closed_) return;
    if (MenuItem* item = menu.findShortcut(event)) {
        event.consumed = true;
        Menu::choose(*this, item);
        return;
    }
    if (focused_ && focused_->enabled()) focused_->userKey(event);
}

}  // namespace ui
