#include "platform/win32/ui_form_peer.h"
#include "platform/win32/ui_peer.h"

namespace platform::win32::peers {

namespace {

class PanelPeer final : public ControlPeer {
public:
    PanelPeer(FormPeer& owner, ui::Panel& panel)
        : ControlPeer(owner, panel,
                      {kPanelClass, WS_CLIPCHILDREN | (panel.style.border ? WS_BORDER : 0U),
                       WS_EX_CONTROLPARENT}),
          panel_(panel) {}

protected:
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT routed = 0;
        if (owner().routeFromChild(message, wParam, lParam, routed)) return routed;
        switch (message) {
            case WM_ERASEBKGND: {
                RECT client{};
                GetClientRect(hwnd(), &client);
                FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(background()));
                return 1;
            }
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
                // Labels and check boxes sit on the panel's own colour.
                SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(background()));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(background()));
            case WM_LBUTTONDOWN:
                if (control()) panel_.userClick();
                return 0;
            default:
                return callDefault(message, wParam, lParam);
        }
    }

private:
    int background() const { return backgroundColorIndex(control() ? &panel_ : nullptr); }

    ui::Panel& panel_;
};

}  // namespace

std::unique_ptr<ControlPeer> makePanelPeer(FormPeer& owner, ui::Panel& panel) {
    return std::make_unique<PanelPeer>(owner, panel);
}

}  // namespace platform::win32::peers
