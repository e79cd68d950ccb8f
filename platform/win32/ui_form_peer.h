#pragma once
#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/peer.h"
#include "platform/win32/backends.h"
#include "platform/win32/ui_dpi.h"
#include "platform/win32/ui_handles.h"
#include "platform/win32/ui_menu.h"
#include "platform/win32/ui_peer.h"
#include "platform/win32/ui_tooltip.h"

namespace platform::win32::peers {

// What every form of one toolkit shares.
struct Context {
    Win32Loop& loop;
    std::wstring title;  // the application's title: boxes and the last-resort error
};

inline constexpr wchar_t kPanelClass[] = L"TilvarPanel";

// The top-level window of a form and the owner of its controls' peers. It
// lives as long as its window, and is freed once the window is gone and no
// message of the form is being handled any more.
class FormPeer final : public ui::Peer {
public:
    // Makes the window and its controls, shows it and tells the form.
    static void realize(const Context& context, ui::Form& form, ui::Form* owner);

    static FormPeer* of(const ui::Form& form);
    // The realized form a window of this thread belongs to, or null.
    static FormPeer* containing(HWND window);
    // The thread's realized forms, topmost first.
    static std::vector<FormPeer*> all();
    static FormPeer* mainForm();
    // Ends the message boxes and file dialogs that our forms own.
    static void endModalBoxes();

    HWND hwnd() const { return window_.get(); }
    ui::Form* form() const { return form_; }
    const Scale& scale() const { return scale_; }
    const FontSet& fonts() const { return *fonts_; }
    Tooltip& tooltip() { return *tooltip_; }

    // Where a control's window goes: its parent and its place there.
    HWND parentWindow(const ui::Control& control) const;
    RECT placement(const ui::Control& control, int extraHeight) const;
    // Peers for the controls not yet made whose panels now show.
    void makeShownControls();
    // Notifications of a child control, reaching the form or a panel.
    bool routeFromChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The key preview of the loop; true when the key was consumed.
    bool previewKey(const MSG& message);

    // Held while a message of the form is handled.
    class Busy {
    public:
        explicit Busy(FormPeer& form) : form_(form) { ++form_.busy_; }
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        FormPeer& form_;
    };

    // Runs a handler so that no exception reaches Windows.
    template <class Handler>
    LRESULT guarded(Handler&& handler) noexcept {
        try {
            return handler();
        } catch (...) {
            recover(std::current_exception());
        }
        return 0;
    }

    void update(ui::Aspect aspect, int index) override;

private:
    FormPeer(const Context& context, ui::Form& form, HWND ownerWindow);
    ~FormPeer() override;
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void build();
    void show();
    void close();
    void leave();
    void windowGone(HWND window);
    void fitClientArea();
    void centre();
    void place();
    void rescale(int dpi);
    void activated();
    bool showCursor() const;
    void refreshCursor() const;
    void recover(std::exception_ptr failure) noexcept;

    Context context_;
    ui::Form* form_;
    const bool dialog_;
    const int border_, clientWidth_, clientHeight_;
    WindowHandle window_;
    Scale scale_;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<Tooltip> tooltip_;
    std::unique_ptr<MenuBar> menuBar_;
    std::vector<std::unique_ptr<ControlPeer>> controls_;
    std::vector<std::unique_ptr<ui::Peer>> timers_;
    int busy_ = 1;  // held by realize until the form is shown
    bool destroying_ = false, gone_ = false;
};

}  // namespace platform::win32::peers
