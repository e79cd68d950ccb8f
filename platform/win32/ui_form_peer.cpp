/*
 * Ties a ui::Form to its native window and keeps the two in step. realize makes the window, build
 * fills it with menu, controls and timers, and the form is then shown if it is visible. Window
 * messages enter through procedure and reach handle, which offers them to the control peers first
 * and then reports user actions to the form; the form's own changes come back through update. A
 * peer owns itself: busy_ counts the calls running on it, gone_ says its window is destroyed, and
 * the last leave deletes it.
 */
#include "platform/win32/ui_form_peer.h"

#include <algorithm>
#include <cwchar>
#include <stdexcept>

#include "platform/error.h"
#include "platform/scope_exit.h"
#include "platform/text.h"
#include "platform/ui/panel.h"
#include "platform/ui/timer.h"

namespace platform::win32::peers {

namespace {

constexpr wchar_t kFormClass[] = L"TilvarForm";
// The system's class for dialog boxes, message boxes included; endOurBox finds them by it.
constexpr wchar_t kDialogBoxClass[] = L"#32770";

// WS_CLIPCHILDREN keeps the form's background from being painted over its controls.
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT lets the Tab key move among the controls inside.
constexpr DWORD kMainExStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr DWORD kSizingStyle = WS_THICKFRAME | WS_MAXIMIZEBOX;
constexpr DWORD kToolStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kToolExStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
constexpr DWORD kNoticeStyle = WS_POPUP | WS_CLIPCHILDREN;
// The layered style is what lets the constructor set an opacity, and WS_EX_NOACTIVATE keeps a
// click from taking the activation.
constexpr DWORD kNoticeExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_LAYERED;

DWORD windowStyle(const ui::FormStyle& style) {
    // A notice outranks a tool window, and both outrank dialog. The resizable flag counts only for
    // main and dialog forms.
    if (style.notice) return kNoticeStyle;
    if (style.toolWindow) return kToolStyle;
    return (style.dialog ? kDialogStyle : kMainStyle) | (style.resizable ? kSizingStyle : 0U);
}

// A sizing frame takes the place of a dialog's modal frame.
DWORD windowExStyle(const ui::FormStyle& style) {
    // Tests the flags in the same order as windowStyle, so that both halves describe one kind of
    // window.
    if (style.notice) return kNoticeExStyle;
    if (style.toolWindow) return kToolExStyle;
    if (!style.dialog) return kMainExStyle;
    return style.resizable ? kDialogExStyle & ~static_cast<DWORD>(WS_EX_DLGMODALFRAME) : kDialogExStyle;
}

// One native timer per form timer, identified by its place in the form.
class TimerPeer final : public ui::Peer {
public:
    TimerPeer(HWND window, UINT_PTR id, ui::Timer& timer) : window_(window), id_(id), timer_(&timer) {
        timer.attach(this);
        apply();
    }
    ~TimerPeer() override {
        // The timer may outlive this peer and must not keep a pointer to it.
        if (timer_) timer_->attach(nullptr);
        KillTimer(window_, id_);
    }
    void update(ui::Aspect aspect, int) override {
        // The timer itself is going away; dropping the pointer keeps the destructor and late ticks
        // from touching it.
        if (aspect == ui::Aspect::Gone) {
            timer_ = nullptr;
            KillTimer(window_, id_);
            return;
        }
        apply();
    }
    void tick() const {
        // KillTimer does not remove a WM_TIMER already in the queue, so a tick can still arrive
        // after the timer has gone.
        if (timer_) timer_->userTick();
    }

private:
    void apply() const {
        // Setting an id that is already running replaces that timer, so a new interval starts a
        // fresh period.
        if (timer_ && timer_->enabled()) SetTimer(window_, id_, static_cast<UINT>(timer_->interval()), nullptr);
        else KillTimer(window_, id_);
    }

    HWND window_;
    UINT_PTR id_;
    ui::Timer* timer_;
};

bool hasClass(HWND window, const wchar_t* name) {
    // A longer class name is cut to 63 characters; the names compared here are much shorter, so a
    // cut one does not match.
    wchar_t actual[64];
    return window && GetClassNameW(window, actual, 64) && std::wcscmp(actual, name) == 0;
}

void registerClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW windowClass{sizeof(WNDCLASSEXW)};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw PlatformError("RegisterClassExW failed");
}

// Panels are subclassed like every control, so their own procedure is the default one.
void registerClasses(WNDPROC formProcedure) {
    // Runs once per process. If a registration throws, the static stays unset and the next form
    // tries again, which is why an existing class is accepted.
    static const bool registered = [&] {
        // A window class takes a system colour in place of a brush as its index plus one.
        registerClass(kFormClass, formProcedure, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        registerClass(kPanelClass, DefWindowProcW, nullptr);
        return true;
    }();
    (void)registered;
}

// Hands each control to its own kind's factory.
class PeerMaker final : public ui::PeerFactory {
public:
    explicit PeerMaker(FormPeer& owner) : owner_(owner) {}

    std::unique_ptr<ControlPeer> make(ui::Control& control) {
        // The control calls back the make overload for its own type, and that leaves the new peer
        // in made_. Moving it out hands over ownership before the next control's turn.
        control.makePeer(*this);
        return std::move(made_);
    }

    void make(ui::Label& label) override { made_ = makeLabelPeer(owner_, label); }
    void make(ui::Button& button) override { made_ = makeButtonPeer(owner_, button); }
    void make(ui::CheckBox& box) override { made_ = makeCheckBoxPeer(owner_, box); }
    void make(ui::Edit& edit) override { made_ = makeEditPeer(owner_, edit); }
    void make(ui::Panel& panel) override { made_ = makePanelPeer(owner_, panel); }
    void make(ui::StatusBar& bar) override { made_ = makeStatusBarPeer(owner_, bar); }
    void make(ui::CheckList& list) override { made_ = makeCheckListPeer(owner_, list); }
    void make(ui::ComboBox& combo) override { made_ = makeComboBoxPeer(owner_, combo); }
    void make(ui::Grid& grid) override { made_ = makeGridPeer(owner_, grid); }
    void make(ui::RichText& text) override { made_ = makeRichTextPeer(owner_, text); }
    void make(ui::ColorBox& box) override { made_ = makeColorBoxPeer(owner_, box); }
    void make(ui::ProgressBar& bar) override { made_ = makeProgressBarPeer(owner_, bar); }

private:
    FormPeer& owner_;
    std::unique_ptr<ControlPeer> made_;
};

BOOL CALLBACK collectForm(HWND window, LPARAM list) {
    FormPeer* peer = FormPeer::containing(window);
    // A peer is tied to its window before the constructor has stored the handle, so the comparison
    // leaves out a form that is still being made.
    if (peer && peer->hwnd() == window) reinterpret_cast<std::vector<FormPeer*>*>(list)->push_back(peer);
    return TRUE;
}

BOOL CALLBACK findMainForm(HWND window, LPARAM found) {
    FormPeer* peer = FormPeer::containing(window);
    // TRUE goes on with the enumeration. The first form whose style is not dialog wins and ends
    // it.
    if (!peer || peer->hwnd() != window || !peer->form() || peer->form()->style.dialog) return TRUE;
    *reinterpret_cast<FormPeer**>(found) = peer;
    return FALSE;
}

BOOL CALLBACK endOurBox(HWND window, LPARAM) {
    // Only boxes owned by one of this thread's forms are ended, and the call waiting on each
    // returns as if cancelled.
    if (hasClass(window, kDialogBoxClass) && FormPeer::containing(GetWindow(window, GW_OWNER)))
        EndDialog(window, IDCANCEL);
    return TRUE;
}

// An open drop-down list owns the keyboard: Esc closes it, Enter picks its
// row, and neither is the form's business. Its keys come to the combo box
// itself or, on some systems, to the list window it drops.
bool dropDownOpen(HWND target) {
    if (hasClass(target, L"ComboLBox")) return true;
    // The message goes to combo boxes alone, since its number may mean something else to another
    // class.
    return hasClass(target, WC_COMBOBOXW) && SendMessageW(target, CB_GETDROPPEDSTATE, 0, 0);
}

void showError(HWND owner, const wchar_t* title, const char* what) noexcept {
    // Widening the text can throw, and an exception leaving a noexcept function ends the program.
    // The fallback needs no conversion.
    try {
        MessageBoxW(owner, widen(what).c_str(), title, MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxW(owner, L"?", title, MB_OK | MB_ICONERROR);
    }
}

}  // namespace

// ---- Life ------------------------------------------------------------------

FormPeer::FormPeer(const Context& context, ui::Form& form, HWND ownerWindow)
    : context_(context),
      form_(&form),
      dialog_(form.style.dialog),
      outerSize_(form.style.outerSize),
      border_(form.style.border),
      clientWidth_(form.clientWidth),
      clientHeight_(form.clientHeight) {
    // The class has to exist before a window of it can be created.
    registerClasses(procedure);
    // Passing this along lets procedure find the peer from WM_NCCREATE on. Messages therefore
    // reach handle while CreateWindowExW is still running and window_ is still empty.
    HWND window = CreateWindowExW(windowExStyle(form.style), kFormClass, widen(form.caption).c_str(),
                                  windowStyle(form.style),
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  ownerWindow, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) throw PlatformError("CreateWindowExW failed for a form");
    window_.reset(window);
    // A layered window stays unseen until its attributes are set. An opacity of 255 is solid, 0
    // fully transparent.
    if (form.style.notice)
        SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(form.style.opacity), LWA_ALPHA);
}

FormPeer::~FormPeer() = default;

void FormPeer::realize(const Context& context, ui::Form& form, ui::Form* owner) {
    const FormPeer* ownerPeer = owner ? of(*owner) : nullptr;
    // No owner holds this pointer; leave deletes the peer once its window is gone and no call is
    // running on it.
    auto* peer = new FormPeer(context, form, ownerPeer ? ownerPeer->hwnd() : nullptr);
    {
        // Born busy: freed here only if its window went while it was being made.
        const ScopeExit made([peer] { peer->leave(); });
        try {
            peer->build();
        } catch (...) {
            // Destroying the window sets gone_ through windowGone. The hold taken at birth keeps
            // the peer until the scope exit, which then deletes it.
            DestroyWindow(peer->hwnd());
            throw;
        }
        // The controls exist but nothing is on screen yet. This handler may close the form, hence
        // the look at gone_ before showing it.
        form.userRealized();
        if (form.visible() && !peer->gone_) peer->show();
    }
    // Runs after the hold is released, so the peer may already be deleted; only the form is used
    // here.
    form.userShown();
}

void FormPeer::build() {
    const HWND window = hwnd();
    // The DPI depends on the monitor the window landed on, so the window comes first, then the
    // scale, then the fonts and all that is measured with them.
    scale_ = Scale(windowDpi(window));
    fonts_ = std::make_unique<FontSet>(scale_.dpi());
    tooltip_ = std::make_unique<Tooltip>(window, scale_, fonts_->tip());
    if (!form_->menu.items.empty()) menuBar_ = std::make_unique<MenuBar>(form_->menu, *form_, window);
    makeShownControls();
    // Timer ids are the index plus one, because zero is no usable id. WM_TIMER subtracts the one
    // again.
    for (ui::Timer* timer : form_->timers())
        timers_.push_back(std::make_unique<TimerPeer>(window, timers_.size() + 1, *timer));
    // From here on the form's changes arrive through update; what was set earlier is read directly
    // while the parts are made.
    form_->attach(this);
    // Sizing comes before placing, since centre works from the window's actual size and
    // applyPlacement needs the smallest size set here.
    fitClientArea();
    if (form_->style.notice) place();
    else if (form_->placement()) applyPlacement(*form_->placement());
    else centre();
    if (!form_->enabled()) EnableWindow(window, FALSE);
}

void FormPeer::show() {
    if (form_->style.notice) {
        // A notice appears without taking the activation from the window the user is working in.
        ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
        UpdateWindow(hwnd());
        return;
    }
    const bool maximized = form_->placement() && form_->placement()->maximized;
    const int mode = maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    ShowWindow(hwnd(), mode);
    // The first ShowWindow of a process may follow the starter's show mode instead.
    if (IsIconic(hwnd()) || IsZoomed(hwnd()) != maximized || !IsWindowVisible(hwnd())) ShowWindow(hwnd(), mode);
    // Paints at once instead of waiting for the message queue to run empty.
    UpdateWindow(hwnd());
    reportPlacement();
}

void FormPeer::leave() {
    // The object may be deleted here, so nothing may touch a member after this call.
    if (--busy_ == 0 && gone_) delete this;
}

FormPeer::Busy::~Busy() { form_.leave(); }

void FormPeer::close() {
    // WM_DESTROY sets the flag as well, so a close that comes back while the window is going down
    // does not destroy it twice.
    if (destroying_) return;
    destroying_ = true;
    // showModal enables the owner right after; enabling it first lets
    // Windows hand the activation back to it rather than to another program.
    const HWND owner = GetWindow(hwnd(), GW_OWNER);
    if (owner && GetActiveWindow() == hwnd()) EnableWindow(owner, TRUE);
    // Has to stay the last statement. Unless an outer call keeps the peer busy, the end of
    // WM_NCDESTROY deletes this object before DestroyWindow returns.
    DestroyWindow(hwnd());
}

void FormPeer::windowGone(HWND window) {
    // By WM_NCDESTROY the child windows are already destroyed, but their peers live on until this
    // object is deleted.
    for (auto& peer : controls_) peer->detach();
    if (form_ && form_->peer() == this) form_->attach(nullptr);
    if (tooltip_) tooltip_->forget();
    // Released and not reset, because Windows is already destroying the window.
    window_.release();
    // Any later message finds no peer and goes to the default procedure.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // The peer is not deleted here, since calls further up the stack are still using it; the last
    // leave does that.
    gone_ = true;
}

// ---- Lookup ----------------------------------------------------------------

FormPeer* FormPeer::of(const ui::Form& form) { return dynamic_cast<FormPeer*>(form.peer()); }

FormPeer* FormPeer::containing(HWND window) {
    // GA_ROOT follows parents and not owners: a control leads to its form, while a message box
    // leads to itself.
    const HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    // Another process may have windows of the same class.
    if (!hasClass(root, kFormClass) || GetWindowThreadProcessId(root, nullptr) != GetCurrentThreadId())
        return nullptr;
    // Null before WM_NCCREATE and after windowGone, so callers must test the result.
    return reinterpret_cast<FormPeer*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

std::vector<FormPeer*> FormPeer::all() {
    std::vector<FormPeer*> forms;
    EnumThreadWindows(GetCurrentThreadId(), collectForm, reinterpret_cast<LPARAM>(&forms));
    return forms;
}

FormPeer* FormPeer::mainForm() {
    FormPeer* found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findMainForm, reinterpret_cast<LPARAM>(&found));
    return found;
}

void FormPeer::endModalBoxes() { EnumThreadWindows(GetCurrentThreadId(), endOurBox, 0); }

// What lies in a hidden panel is made when the panel first shows, so a
// window opens without waiting for controls it does not show (a rich edit
// loads a library of its own). A peer brings in its widget's whole state as
// it is made, so nothing set meanwhile is lost; the controls of one panel
// are made together and in order, which keeps their tab order.
void FormPeer::makeShownControls() {
    if (!form_) return;
    PeerMaker maker(*this);
    for (ui::Control* control : form_->controls()) {
        // Lets the method run again when a panel shows: controls that have a peer are passed over
        // and only the missing ones are made.
        if (control->peer()) continue;
        const ui::Panel* panel = control->parent();
        // A panel has its peer in this pass only if it stands before its controls in the form's
        // list.
        if (panel && (!panel->peer() || !panel->showing())) continue;
        controls_.push_back(maker.make(*control));
        // Started only once it is in controls_, so that notifications sent while it starts can be
        // traced to it.
        controls_.back()->start();
    }
}

HWND FormPeer::parentWindow(const ui::Control& control) const {
    if (!control.parent()) return hwnd();
    const auto* panel = dynamic_cast<const ControlPeer*>(control.parent()->peer());
    // makeShownControls passes over controls whose panel has no peer, so this is reached only if
    // that order is broken.
    if (!panel || !panel->hwnd()) throw std::logic_error("a panel is made before its controls");
    return panel->hwnd();
}

RECT FormPeer::placement(const ui::Control& control, int extraHeight) const {
    ui::Rect bounds = control.bounds();
    bounds.height += extraHeight;
    // The border belongs to the form. A control in a panel is placed relative to the panel and
    // gets none. With border 8, left 10 becomes 18, or 27 physical pixels at 144 DPI.
    if (!control.parent()) {
        bounds.left += border_;
        bounds.top += border_;
    }
    return scale_.rect(bounds);
}

// ---- Geometry --------------------------------------------------------------

void FormPeer::fitClientArea() {
    constexpr UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    // WM_SIZE is ignored until now, because the default size from creation is not one the form
    // should hear of. It is set before the resizing below, whose WM_SIZE does count.
    fitted_ = true;
    if (outerSize_) {
        // The client follows from the frame; WM_SIZE tells the form.
        SetWindowPos(hwnd(), nullptr, 0, 0, scale_.px(clientWidth_), scale_.px(clientHeight_), flags);
        return;
    }
    // The border counts on both sides: width 300 with border 8 is 316 logical pixels, 474 physical
    // at 144 DPI.
    SIZE client{scale_.px(clientWidth_ + 2 * border_), scale_.px(clientHeight_ + 2 * border_)};
    // A label may have grown past the layout to hold its text in the font
    // at hand: the window is sized to its contents, border included.
    for (const auto& peer : controls_) {
        // Controls inside panels are left out, since their panel bounds them.
        if (!peer->hwnd() || !peer->control() || peer->control()->parent()) continue;
        RECT place{};
        GetWindowRect(peer->hwnd(), &place);
        // Turns the screen rectangle into client coordinates, treating it as two points.
        MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&place), 2);
        client.cx = std::max(client.cx, place.right + scale_.px(border_));
    }
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE));
    const SIZE outer = outerSize(client, style, exStyle, GetMenu(hwnd()) != nullptr, scale_.dpi());
    SetWindowPos(hwnd(), nullptr, 0, 0, outer.cx, outer.cy, flags);
    // A menu bar that wraps onto a second line takes client height.
    RECT got{};
    GetClientRect(hwnd(), &got);
    // A client rectangle starts at zero, so right and bottom are its size. If a second menu line
    // took 20 pixels, dy is 20 and the window grows by that much.
    const int dx = client.cx - got.right, dy = client.cy - got.bottom;
    if (dx || dy) SetWindowPos(hwnd(), nullptr, 0, 0, outer.cx + dx, outer.cy + dy, flags);
    // Taken at the first fit only. Later fits leave it, and a change of DPI scales it in handle.
    if (form_ && form_->style.firstSizeIsSmallest && smallest_.cx == 0) smallest_ = {outer.cx + dx, outer.cy + dy};
}

void FormPeer::applyPlacement(const ui::Placement& placement) {
    RECT wanted{placement.left, placement.top, placement.left + placement.width, placement.top + placement.height};
    MONITORINFO monitor{sizeof(MONITORINFO)};
    // The nearest monitor is used, so a rectangle saved on a screen that is no longer there comes
    // back on one that is.
    GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    const auto fit = [](LONG start, LONG size, LONG least, LONG from, LONG to, LONG& placedStart, LONG& placedSize) {
        // The least size is applied first and the work area last, so the area wins if both cannot
        // hold. In an area from 0 to 1920, start 1800 with size 400 keeps its size and moves to
        // 1520.
        placedSize = std::min(std::max(size, least), to - from);
        placedStart = std::clamp(start, from, std::max(from, to - placedSize));
    };
    LONG left = 0, top = 0, width = 0, height = 0;
    // smallest_ is zero for forms without a least size, which leaves the wanted size to the area
    // alone.
    fit(placement.left, placement.width, smallest_.cx, area.left, area.right, left, width);
    fit(placement.top, placement.height, smallest_.cy, area.top, area.bottom, top, height);
    SetWindowPos(hwnd(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormPeer::reportPlacement() {
    // A minimised window reports a place off the screen, which must not be remembered as the
    // form's position.
    if (!form_ || form_->style.notice || !IsWindowVisible(hwnd()) || IsIconic(hwnd())) return;
    // Starting from the last known placement keeps the restore rectangle while the window is
    // maximised; only the flag changes then.
    ui::Placement placement = form_->placement().value_or(ui::Placement{});
    placement.maximized = IsZoomed(hwnd()) != FALSE;
    // A maximised window keeps the rectangle it is restored to.
    if (!placement.maximized) {
        RECT window{};
        GetWindowRect(hwnd(), &window);
        placement = {window.left, window.top, window.right - window.left, window.bottom - window.top, false};
    }
    form_->userPlaced(placement);
}

void FormPeer::centre() {
    const HWND owner = GetWindow(hwnd(), GW_OWNER);
    MONITORINFO monitor{sizeof(MONITORINFO)};
    // A form with an owner is centred on its owner's monitor, one without on its own.
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : hwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT area = dialog_ ? monitor.rcMonitor : monitor.rcWork;
    RECT window{};
    GetWindowRect(hwnd(), &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    // In an area 1920 wide, a window of 400 starts 760 in. One larger than the area starts at its
    // edge, keeping the caption within reach.
    const int left = area.left + std::max(0L, (area.right - area.left - width) / 2);
    const int top = area.top + std::max(0L, (area.bottom - area.top - height) / 2);
    SetWindowPos(hwnd(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A notice stays on top of every window, also while it moves.
void FormPeer::place() {
    // The form's left and top are taken as screen pixels without scaling, and the size stays.
    SetWindowPos(hwnd(), HWND_TOPMOST, form_->left(), form_->top(), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// Changes fonts and controls, not the window's size. The caller runs fitClientArea afterwards,
// because that measures the controls as they now are.
void FormPeer::rescale(int dpi) {
    scale_ = Scale(dpi);
    // The old fonts stay until every control has taken the new ones.
    const auto previous = std::move(fonts_);
    fonts_ = std::make_unique<FontSet>(dpi);
    for (auto& peer : controls_) peer->rescale();
    tooltip_->rescale(scale_, fonts_->tip());
}

// ---- Messages --------------------------------------------------------------

void FormPeer::update(ui::Aspect aspect, int /*index*/) {
    // Without a window there is nothing to update.
    if (!hwnd()) return;
    switch (aspect) {
        case ui::Aspect::Visible:
            // Closed is tested first, as a closed form's window is destroyed rather than hidden or
            // shown. The peer may be deleted by then, so the case returns at once.
            if (form_ && form_->closed()) close();
            else if (form_ && form_->visible()) show();
            return;
        case ui::Aspect::Place:
            if (form_) place();
            return;
        case ui::Aspect::Front:
            SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(hwnd());
            return;
        case ui::Aspect::Enabled:
            if (form_) EnableWindow(hwnd(), form_->enabled());
            return;
        case ui::Aspect::Style:
            refreshCursor();
            return;
        case ui::Aspect::Gone:
            // Cleared before closing, so the messages sent while the window is destroyed do not
            // reach a form that is itself going away.
            form_ = nullptr;
            close();
            return;
        default:
            return;
    }
}

// The wait cursor while the form is busy.
bool FormPeer::showCursor() const {
    if (!form_ || !form_->busy()) return false;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return true;
}

// The pointer need not move for a change of busy state to show.
void FormPeer::refreshCursor() const {
    POINT pointer{};
    GetCursorPos(&pointer);
    const HWND under = WindowFromPoint(pointer);
    // Asks for the cursor as Windows would after a mouse move. It is sent and not posted, so it
    // takes effect even if the thread stays busy afterwards.
    if (containing(under) == this)
        SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

// The control the form's focus goes back to when it is activated.
void FormPeer::activated() {
    const ui::Control* wanted = form_ ? form_->focused() : nullptr;
    const auto* peer = wanted ? dynamic_cast<const ControlPeer*>(wanted->peer()) : nullptr;
    HWND target = peer ? peer->hwnd() : nullptr;
    // The wanted control may be hidden, disabled or not yet made, as in a panel that has not
    // shown. The first tab stop then takes the focus.
    if (!target || !IsWindowVisible(target) || !IsWindowEnabled(target))
        target = GetNextDlgTabItem(hwnd(), nullptr, FALSE);
    if (target) SetFocus(target);
}

bool FormPeer::routeFromChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Our controls are the only children that notify our windows.
    const auto live = [this](HWND window) -> ControlPeer* {
        // A peer whose control is gone gives null, and its messages are left to the form's own
        // handling.
        for (const auto& peer : controls_)
            if (peer->hwnd() == window && window) return peer->control() ? peer.get() : nullptr;
        return nullptr;
    };
    switch (message) {
        case WM_COMMAND:
            // lParam is zero for a menu command, which handle passes on to the menu bar.
            if (ControlPeer* peer = lParam ? live(reinterpret_cast<HWND>(lParam)) : nullptr) {
                peer->command(HIWORD(wParam));
                result = 0;
                return true;
            }
            return false;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            ControlPeer* peer = live(header.hwndFrom);
            return peer && peer->notify(header, result);
        }
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // For a menu item hwndItem holds a menu and not a window, so it must not be looked up
            // among the controls.
            ControlPeer* peer = item.CtlType == ODT_MENU ? nullptr : live(item.hwndItem);
            if (!peer) return false;
            peer->drawItem(item);
            result = TRUE;
            return true;
        }
        default:
            return false;
    }
}

LRESULT FormPeer::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT routed = 0;
    if (routeFromChild(message, wParam, lParam, routed)) return routed;
    switch (message) {
        case WM_COMMAND:
            // A high word of zero marks a menu choice; an accelerator would have one there.
            if (lParam == 0 && HIWORD(wParam) == 0 && menuBar_) menuBar_->command(LOWORD(wParam));
            return 0;
        case WM_CLOSE:
            if (form_) form_->userCloseRequest();
            // An open box would keep its caller waiting, so a close request cancels the boxes and
            // lets those calls return.
            if (context_.loop.closeRequested()) endModalBoxes();
            // Not passed on, since the default procedure would destroy the window. The form
            // decides, and a close comes back through update.
            return 0;
        case WM_LBUTTONDOWN:
            if (form_) form_->userClick();
            return 0;
        case WM_TIMER:
            // The cast holds because build puts nothing but TimerPeers in the list. The range
            // check turns away ids that are not the form's.
            if (wParam >= 1 && wParam <= timers_.size()) static_cast<TimerPeer&>(*timers_[wParam - 1]).tick();
            return 0;
        case WM_MOUSEACTIVATE:
            if (form_ && form_->style.notice) return MA_NOACTIVATE;
            break;
        case WM_SIZE:
            if (form_ && (form_->style.resizable || form_->style.outerSize) && wParam != SIZE_MINIMIZED && fitted_) {
                // Undoes the sum in fitClientArea: 474 pixels at 144 DPI are 316 logical, less
                // twice a border of 8 gives 300.
                form_->userResized(scale_.logical(LOWORD(lParam)) - 2 * border_,
                                   scale_.logical(HIWORD(lParam)) - 2 * border_);
                if (form_->style.resizable) reportPlacement();
            }
            return 0;
        case WM_MOVE:
            if (form_ && form_->style.resizable) reportPlacement();
            return 0;
        case WM_GETMINMAXINFO:
            if (smallest_.cx > 0) reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {smallest_.cx, smallest_.cy};
            return 0;
        case WM_SETCURSOR:
            // Controls ask their parents first, so this covers them all.
            if (LOWORD(lParam) == HTCLIENT && showCursor()) return TRUE;
            break;
        case WM_ACTIVATE:
            // The high word is set for a minimised window, where no control should take the focus.
            // The default procedure is skipped because it would focus the form itself.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) activated();
            return 0;
        case WM_DPICHANGED: {
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            // Only the suggested position is used; the size comes from fitClientArea once the
            // controls have been rescaled.
            SetWindowPos(window, nullptr, suggested.left, suggested.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // Kept because rescale overwrites it. Going from 96 to 144 DPI, a smallest width of
            // 400 becomes 600.
            const int before = scale_.dpi();
            rescale(LOWORD(wParam));
            fitClientArea();
            if (smallest_.cx > 0)
                smallest_ = {MulDiv(smallest_.cx, LOWORD(wParam), before), MulDiv(smallest_.cy, LOWORD(wParam), before)};
            return 0;
        }
        case WM_DESTROY:
            // Set first, so that closing the form below does not try to destroy the window again.
            destroying_ = true;
            menuBar_.reset();
            // The system took the window (with its owner, say): the form follows.
            if (form_ && !form_->closed()) form_->close();
            return 0;
        case WM_NCDESTROY:
            // The last message a window gets. The default procedure still runs after it, but needs
            // no member of the peer.
            windowGone(window);
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FormPeer::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Messages sent before WM_NCCREATE find no peer and get the default handling.
    auto* self = reinterpret_cast<FormPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    // A handler may destroy the window, and this hold keeps the peer alive until the outermost
    // message has returned. The call goes through guarded because an exception must not unwind
    // through Windows' own frames.
    const Busy busy(*self);
    return self->guarded([&] { return self->handle(window, message, wParam, lParam); });
}

bool FormPeer::previewKey(const MSG& message) {
    if (!form_ || dropDownOpen(message.hwnd)) return false;
    const Busy busy(*this);
    ui::KeyEvent event;
    event.key = static_cast<int>(message.wParam);
    // The high bit, seen as a negative value, means the key was down when this message was made,
    // which may differ from its state right now.
    event.shift = GetKeyState(VK_SHIFT) < 0;
    event.ctrl = GetKeyState(VK_CONTROL) < 0;
    event.alt = GetKeyState(VK_MENU) < 0;
    bool consumed = true;  // a handler that failed is done with the key
    guarded([&] {
        form_->userKey(event);
        consumed = event.consumed;
        return LRESULT{0};
    });
    return consumed;
}

void FormPeer::recover(std::exception_ptr failure) noexcept {
    try {
        // Rethrown so that the catch clauses can sort it by type. Closing is no error and shows no
        // box. Its WM_CLOSE is posted and not sent, so the current handler unwinds before the
        // request is taken up.
        std::rethrow_exception(failure);
    } catch (const ui::Closing&) {
        // A handler was abandoned for a close request; once nothing waits
        // any more, the request is carried out.
        if (!context_.loop.waiting())
            if (const FormPeer* main = mainForm()) PostMessageW(main->hwnd(), WM_CLOSE, 0, 0);
    } catch (const std::exception& error) {
        showError(hwnd(), context_.title.c_str(), error.what());
    } catch (...) {
        showError(hwnd(), context_.title.c_str(), "?");
    }
}

}  // namespace platform::win32::peers
