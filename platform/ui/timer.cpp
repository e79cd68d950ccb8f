/*
 * Lists each timer with its form for as long as the timer lives, and passes a changed interval or
 * enabled state on to the peer, if one is attached. The form must outlive the timer, whose
 * destructor still reaches into its list.
 */
#include "platform/ui/timer.h"

#include "platform/ui/form.h"

namespace ui {

Timer::Timer(Form& form, int intervalMs) : form_(form), interval_(intervalMs) { form_.timers_.push_back(this); }

Timer::~Timer() {
    if (peer_) peer_->update(Aspect::Gone, -1);
    std::erase(form_.timers_, this);
}

void Timer::setInterval(int intervalMs) {
    if (interval_ == intervalMs) return;
    interval_ = intervalMs;
    if (peer_) peer_->update(Aspect::Style, -1);
}

void Timer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (peer_) peer_->update(Aspect::Enabled, -1);
}

}  // namespace ui
