/*
 * Ties one native child window to one ui::Control and carries changes both ways. From the widget,
 * update turns an aspect into Win32 calls; from the window, procedure finds the peer in
 * GWLP_USERDATA and passes the message to shared, then to the virtual message, and last through
 * callDefault to the window class's former procedure. The constructor makes and subclasses the
 * window, and start attaches the widget afterwards. Either side may go first, leaving control_ or
 * the window handle null, so code reachable after that tests them before use.
 */
#include "platform/win32/ui_peer.h"

#include <windowsx.h>

#include "platform/error.h"
#include "platform/text.h"
#include "platform/ui/panel.h"
#include "platform/win32/ui_form_peer.h"
#include "platform/win32/ui_menu.h"

namespace platform::win32::peers {

namespace {

// Text, visibility and enabled state are read from the control here, so the window is born with
// them and start has only the hint left to bring in.
HWND createControlWindow(FormPeer& owner, const ui::Control& control, const WindowSpec& shape) {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | shape.style;
    if (control.visible()) style |= WS_VISIBLE;
    if (!control.enabled()) style |= WS_DISABLED;
    const RECT place = owner.placement(control, shape.extraHeight);
    HWND window = CreateWindowExW(shape.exStyle, shape.className, widen(control.text()).c_str(), style,
                                  place.left, place.top, place.right - place.left,
                                  place.bottom - place.top, owner.parentWindow(control), nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) throw PlatformError("CreateWindowExW failed for a control");
    return window;
}

}  // namespace

// A null container counts as a panel without desktopBackground and gives COLOR_BTNFACE.
int backgroundColorIndex(const ui::Panel* container) {
    return container && container->style.desktopBackground ? COLOR_DESKTOP : COLOR_BTNFACE;
}

ControlPeer::ControlPeer(FormPeer& owner, ui::Control& control, const WindowSpec& shape)
    : owner_(owner),
      control_(&control),
      window_(createControlWindow(owner, control, shape)),
      font_(shape.font),
      extraHeight_(shape.extraHeight) {
    // Subclassed the classic way: the comctl32 chain costs a property lookup
    // per message on some systems, which a list of 100,000 rows feels.
    SetWindowLongPtrW(hwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The peer pointer has to be stored before this swap: procedure sends a message that finds no
    // peer to DefWindowProcW, which would skip the class's own handling.
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    if (!previous_) throw PlatformError("subclassing a control failed");
    // This already travels through procedure, but during construction the virtual message resolves
    // to ControlPeer's version, so a derived override does not see it.
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
}

ControlPeer::~ControlPeer() {
    // A widget that has meanwhile been attached to another peer keeps that one.
    if (control_ && control_->peer() == this) control_->attach(nullptr);
    if (!hwnd()) return;
    // Undone in the reverse order of the constructor, and before the members are destroyed, so
    // later messages to the window no longer reach this peer.
    SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    SetWindowLongPtrW(hwnd(), GWLP_USERDATA, 0);
}

void ControlPeer::start() {
    control_->attach(this);
    if (!control_->hint().empty()) owner_.tooltip().set(hwnd(), control_->hint());
}

void ControlPeer::detach() {
    if (control_ && control_->peer() == this) control_->attach(nullptr);
    control_ = nullptr;
}

HFONT ControlPeer::font() const { return fontFor(owner_.fonts(), font_); }

void ControlPeer::setFontRole(FontRole role) {
    font_ = role;
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font()), TRUE);
}

const Scale& ControlPeer::scale() const { return owner_.scale(); }

// Needs a live control_; both callers check it first.
void ControlPeer::place() {
    const RECT place = owner_.placement(*control_, extraHeight_);
    SetWindowPos(hwnd(), nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlPeer::rescale() {
    if (!control_ || !hwnd()) return;
    place();
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font()), TRUE);
}

void ControlPeer::update(ui::Aspect aspect, int index) {
    if (!control_ || !hwnd()) return;
    switch (aspect) {
        case ui::Aspect::Visible:
            // Focus moves while the window is still visible. For a panel being shown,
            // makeShownControls likewise runs before ShowWindow, so its work is finished when the
            // panel appears.
            if (!control_->visible()) giveUpFocus();
            else if (dynamic_cast<const ui::Panel*>(control_)) owner_.makeShownControls();
            ShowWindow(hwnd(), control_->visible() ? SW_SHOWNA : SW_HIDE);
            return;
        case ui::Aspect::Enabled:
            EnableWindow(hwnd(), control_->enabled());
            return;
        case ui::Aspect::Text:
            applyText();
            return;
        case ui::Aspect::Hint:
            owner_.tooltip().set(hwnd(), control_->hint());
            return;
        case ui::Aspect::Focus:
            // A request for a control that is not showing or is disabled is dropped, not kept for
            // later.
            if (control_->showing() && control_->enabled()) SetFocus(hwnd());
            return;
        case ui::Aspect::Place:
            place();
            return;
        case ui::Aspect::Front:
            SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return;
        case ui::Aspect::Gone:
            // The tool is looked up by the window's handle and parent, so it goes while the window
            // exists. control_ is cleared before the window handle is reset, so that messages
            // arriving during destruction find no widget to call.
            owner_.tooltip().remove(hwnd());
            control_ = nullptr;
            window_.reset();
            return;
        case ui::Aspect::Repaint:
        case ui::Aspect::Style:
            // The derived peer takes in the new state first; the repaint requested next then draws
            // from it.
            updateOwn(aspect, index);
            InvalidateRect(hwnd(), nullptr, TRUE);
            return;
        default:
            updateOwn(aspect, index);
            return;
    }
}

// A hidden window keeping the focus would leave the keyboard dead.
void ControlPeer::giveUpFocus() {
    const HWND focus = GetFocus();
    // IsChild covers controls made of several windows, where an inner one holds the focus. With no
    // focus in this thread both tests fail and nothing moves.
    if (focus != hwnd() && !IsChild(hwnd(), focus)) return;
    const HWND next = GetNextDlgTabItem(owner_.hwnd(), hwnd(), FALSE);
    // The search can come round to this control or one inside it, which is about to vanish too;
    // the form's window takes the focus then.
    SetFocus(next && next != hwnd() && !IsChild(hwnd(), next) ? next : owner_.hwnd());
}

void ControlPeer::applyText() { SetWindowTextW(hwnd(), widen(control_->text()).c_str()); }

int ControlPeer::measureText(std::string_view text) {
    const int width = textExtent(text);
    // The failure mark is passed on unscaled, so callers can still tell it from a width.
    return width < 0 ? -1 : scale().logical(width);
}

int ControlPeer::textExtent(std::string_view text) const {
    if (!hwnd()) return -1;
    const WindowDc dc(hwnd());
    if (!dc.get()) return -1;
    // The font the window draws with: a label may hold a face of its own.
    const auto held = reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0));
    // WM_GETFONT answers null when no font was set; the role's font stands in.
    const Selected selected(dc.get(), held ? held : font());
    const std::wstring wide = widen(text);
    SIZE size{};
    if (!GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &size))
        return -1;
    return size.cx;
}

LRESULT ControlPeer::callDefault(UINT message, WPARAM wParam, LPARAM lParam) {
    // previous_ may be a special handle instead of a plain function address, so it must go through
    // CallWindowProcW.
    return CallWindowProcW(previous_, hwnd(), message, wParam, lParam);
}

LRESULT ControlPeer::message(UINT message, WPARAM wParam, LPARAM lParam) {
    return callDefault(message, wParam, lParam);
}

// A case that breaks still reaches the virtual message; one that returns keeps the message from
// it.
LRESULT ControlPeer::shared(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS:
            if (control_) control_->form().userFocusChanged(control_);
            break;
        case WM_CONTEXTMENU:
            if (control_ && control_->popupMenu) {
                // The macros keep the sign, which monitors left of or above the primary need: a
                // low word of 0xFFF6 gives x = -10, not 65526.
                runPopupMenu(*control_->popupMenu, control_->form(), hwnd(), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return 0;
            }
            break;
        case WM_NCDESTROY: {
            // The last message a window gets. Releasing the handle keeps window_ from destroying
            // it again, but also makes hwnd() null, so callDefault cannot be used and the saved
            // handle is passed on directly.
            const HWND window = window_.release();
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            return CallWindowProcW(previous_, window, message, wParam, lParam);
        }
        default:
            break;
    }
    return this->message(message, wParam, lParam);
}

LRESULT CALLBACK ControlPeer::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* peer = reinterpret_cast<ControlPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!peer) return DefWindowProcW(window, message, wParam, lParam);
    FormPeer::Busy busy(peer->owner_);
    // busy is declared before this call, so it is still held when guarded returns.
    return peer->owner_.guarded([&] { return peer->shared(message, wParam, lParam); });
}

}  // namespace platform::win32::peers
