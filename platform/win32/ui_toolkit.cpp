/*
 * Offers the ui::Toolkit interface on top of FormPeer: realize hands each form over with the
 * shared context, and the two queries look up the form's peer again.
 */
#include <windows.h>
#include <commctrl.h>

#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/ui_form_peer.h"

namespace platform::win32 {

namespace {

using peers::FormPeer;

class NativeToolkit final : public ui::Toolkit {
public:
    NativeToolkit(Win32Loop& loop, const std::string& title) : context_{loop, widen(title)} {}

    void realize(ui::Form& form, ui::Form* owner) override { FormPeer::realize(context_, form, owner); }

    std::uint64_t windowHandle(const ui::Form& form) const override {
        const FormPeer* peer = FormPeer::of(form);
        // A form without a peer has no window and reports 0.
        return peer ? reinterpret_cast<std::uintptr_t>(peer->hwnd()) : 0;
    }

    ui::Rect windowRect(const ui::Form& form) const override {
        const FormPeer* peer = FormPeer::of(form);
        RECT r{};
        if (!peer || !GetWindowRect(peer->hwnd(), &r)) return {};
        // Win32 gives edges, ui::Rect takes sizes: left 100 and right 500 become a width of 400.
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }

private:
    peers::Context context_;
};

}  // namespace

std::unique_ptr<ui::Toolkit> makeToolkit(Win32Loop& loop, const std::string& applicationTitle) {
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES;
    // Must run before controls are made, since CreateWindowExW fails for a class not yet
    // registered.
    InitCommonControlsEx(&classes);
    return std::make_unique<NativeToolkit>(loop, applicationTitle);
}

}  // namespace platform::win32
