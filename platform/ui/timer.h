#pragma once
#include <functional>

#include "platform/ui/peer.h"

namespace ui {

class Form;

// A repeating tick on the window's thread while it is enabled; it belongs
// to a form and ticks only once that form is realized.
class Timer {
public:
    Timer(Form& form, int intervalMs);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int interval() const { return interval_; }
    void setInterval(int intervalMs);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void start() { setEnabled(true); }
    void stop() { setEnabled(false); }
    std::function<void()> onTick;

    // The interval has passed (native timer or test).
    void userTick() { if (enabled_ && onTick) onTick(); }

    void attach(Peer* peer) { peer_ = peer; }
    Peer* peer() const { return peer_; }

private:
    Form& form_;
    int interval_;
    bool enabled_ = false;
    Peer* peer_ = nullptr;
};

}  // namespace ui
