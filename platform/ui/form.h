#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/peer.h"

namespace ui {

class Control;
class Dialogs;
class Loop;
class Timer;

struct FormStyle {
    bool dialog = false;    // modal dialog: only a close box
    int border = 5;         // logical pixels around the contents
    bool toolWindow = false;   // the small caption of a tool window
    bool startHidden = false;  // realized without being shown; show() shows it
    // A borderless, always-on-top window that never takes the focus, placed
    // by moveTo; opacity 255 is opaque.
    bool notice = false;
    int opacity = 255;
    bool resizable = false; // a sizing frame and a maximise box; onResize follows
    // The size given is the window's outer size, frame included; the client
    // is what the system's frame leaves at the window's DPI, and onResize
    // tells it once the window is made.
    bool outerSize = false;
    bool firstSizeIsSmallest = false;  // resizable, never below the size it is made at
};

// Where a window stands on the screen, in screen pixels: its outer
// rectangle when it is not maximised, and whether it is.
struct Placement {
    int left = 0, top = 0, width = 0, height = 0;
    bool maximized = false;
    bool operator==(const Placement&) const = default;
};

class Form {
public:
    Form(std::string caption, int clientWidth, int clientHeight, FormStyle style = {});
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string caption;
    const int clientWidth, clientHeight;  // the outer size with style.outerSize
    const FormStyle style;
    Menu menu;
    // Controls in creation order (also the tab and painting order).
    const std::vector<Control*>& controls() const { return controls_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    Control* focused() const { return focused_; }
    void focus(Control* control);
    // The wait cursor over the window while a routine waits for answers.
    bool busy() const { return busy_; }
    void setBusy(bool busy);

    // Ends the window: the peer destroys it; onDestroy runs once.
    void close();
    bool closed() const { return closed_; }

    // Whether the window is on the screen (false until shown for startHidden).
    bool visible() const { return visible_; }
    void show();
    // Raises a shown window above the others and gives it the activation.
    void bringToFront() { notify(Aspect::Front); }
    // Top left corner of a notice in screen pixels.
    void moveTo(int left, int top);
    int left() const { return left_; }
    int top() const { return top_; }
    // Where the window stands, as the native side last told; nothing until
    // it is shown. Set before the window is made, it is where the window
    // comes up, moved and shrunk as needed to stand whole on the screen.
    const std::optional<Placement>& placement() const { return placement_; }
    void setPlacement(const Placement& placement) { placement_ = placement; }
    const std::vector<Timer*>& timers() const { return timers_; }

    // Key preview: every key reaches this before the focused control.
    std::function<void(KeyEvent&)> onKeyDown;
    std::function<void()> onClick, onShow, onDestroy;
    // The title bar's close box or a posted close request; with no handler
    // the form closes.
    std::function<void()> onCloseRequest;
    // A resizable (or outer-sized) form's new client size, in logical pixels
    // inside the border.
    // Between the native window's making and its showing: what the first
    // paint needs and could be made meanwhile is put in place here.
    std::function<void()> onRealized;
    std::function<void(int width, int height)> onResize;

    // Input from the user or the native side.
    void userKey(KeyEvent& event);   // preview, menu shortcuts, then the focused control
    void userClick() { dispatch(onClick); }
    void userShown();
    // The native window is made, with its controls, and not shown yet.
    void userRealized() { dispatch(onRealized); }
    void userResized(int width, int height) {
        if (onResize) dispatch([&] { onResize(width, height); });
    }
    void userPlaced(const Placement& placement) { placement_ = placement; }
    void userCloseRequest();
    void userFocusChanged(Control* control);

    // Every event handler of the form and its controls runs through this.
    // With a boundary set, a PlatformError ends the handler with the error
    // box, a close request that came during a wait unwinds it (Closing), and
    // the form closes once nothing waits any more; without one, failures
    // pass to the caller.
    void dispatch(const std::function<void()>& handler);
    void setBoundary(Loop& loop, Dialogs& dialogs);

    void attach(Peer* peer) { peer_ = peer; }
    Peer* peer() const { return peer_; }

private:
    friend class Control;
    friend class Timer;
    void add(Control* control) { controls_.push_back(control); }
    void remove(Control* control);
    void notify(Aspect aspect) const { if (peer_) peer_->update(aspect, -1); }
    // The focus moves; the control that had it is told it left.
    void moveFocus(Control* control);

    std::vector<Control*> controls_;
    std::vector<Timer*> timers_;
    Control* focused_ = nullptr;
    bool enabled_ = true, closed_ = false, shown_ = false, busy_ = false;
    bool visible_;
    int left_ = 0, top_ = 0;
    std::optional<Placement> placement_;
    Peer* peer_ = nullptr;
    Loop* loop_ = nullptr;
    Dialogs* dialogs_ = nullptr;
};

}  // namespace ui
