#pragma once
#include <functional>

namespace ui {

// Thrown out of a wait when the program has been asked to close while a
// handler waited; it unwinds the handler, which is then abandoned.
struct Closing {};

// The one way to wait: a nested message loop in the program, the script's
// next steps in tests.
class Loop {
public:
    virtual ~Loop() = default;
    // Returns when `done` holds; throws Closing when a close request came.
    virtual void waitUntil(const std::function<bool()>& done) = 0;
    // Lets pending painting happen once (before a blocking call).
    virtual void processPending() = 0;

    // True while some handler waits (in a panel wait or a modal box).
    bool waiting() const { return depth_ > 0; }
    // A close request that came during a wait: every wait ends with Closing
    // and the window closes once the outermost handler has unwound.
    void requestClose() { closeRequested_ = true; }
    bool closeRequested() const { return closeRequested_; }

protected:
    // Held for the time of one wait.
    class Depth {
    public:
        explicit Depth(Loop& loop) : loop_(loop) { ++loop_.depth_; }
        ~Depth() { --loop_.depth_; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;

    private:
        Loop& loop_;
    };
    void throwIfClosing() const { if (closeRequested_) throw Closing{}; }

private:
    int depth_ = 0;
    bool closeRequested_ = false;
};

class Form;

// Shows a realized form modally: the owner is disabled until it closes.
void showModal(Form& form, Form& owner, Loop& loop);

}  // namespace ui
