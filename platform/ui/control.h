#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/keys.h"
#include "platform/ui/peer.h"
#include "platform/ui/rect.h"

// The form library: windows and controls as objects that hold their own
// state. The real program attaches a native peer to each (platform/win32),
// which mirrors that state and feeds user input back through the `user*`
// entry points; tests drive the same entry points with no peer at all.
namespace ui {

class Form;
class Menu;
class Panel;

class Control {
    friend class Form;  // focus changes reach the peer through notify
    friend class Edit;  // wipes its text where it lies
public:
    Control(Form& form, Panel* parent, Rect bounds, std::string text = {});
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& form() const { return form_; }
    Panel* parent() const { return parent_; }
    const Rect& bounds() const { return bounds_; }
    // Moves the control within its parent (a window that follows its size).
    void setBounds(const Rect& bounds);

    bool visible() const { return visible_; }
    // Visible and every panel above it visible.
    bool showing() const;
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Tooltip, its lines joined by '\n'.
    const std::string& hint() const { return hint_; }
    void setHint(std::string hint);
    Menu* popupMenu = nullptr;

    void setFocus();
    bool focused() const;
    void bringToFront();
    void repaint() { notify(Aspect::Repaint); }

    // Width of a text in this control's font.
    int textWidth(std::string_view text) const;

    std::function<void()> onClick;
    std::function<void(KeyEvent&)> onKeyDown;
    // The keyboard focus left the control: to another control, or because
    // the control (or a panel above it) was hidden.
    std::function<void()> onExit;

    // Input from the user (native peer or test).
    void userClick();
    void userKey(KeyEvent& event);

    // Asks the factory for this kind of control's peer.
    virtual void makePeer(PeerFactory& factory) = 0;
    void attach(Peer* peer) { peer_ = peer; }
    Peer* peer() const { return peer_; }

protected:
    void notify(Aspect aspect, int index = -1) const;

private:
    Form& form_;
    Panel* parent_;
    Rect bounds_;
    std::string text_, hint_;
    bool visible_ = true, enabled_ = true;
    Peer* peer_ = nullptr;
};

}  // namespace ui
