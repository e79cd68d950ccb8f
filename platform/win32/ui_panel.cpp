/*
 * Implements the panel window and paints the background behind controls. PanelPeer offers each
 * message to the owning form first and handles erasing, resizing, colour requests and clicks only
 * if the form did not take it. fillBehind takes the window being painted apart from the container,
 * so a child can draw just the piece of its panel's gradient that lies beneath it. Without a
 * gradient, a system colour is used.
 */
#include "platform/ui/panel.h"
#include "platform/win32/ui_canvas.h"
#include "platform/win32/ui_form_peer.h"
#include "platform/win32/ui_peer.h"
#include "platform/win32/system_library.h"

namespace platform::win32::peers {

namespace {

// GradientFill wants 16 bits per channel, so the 8-bit value moves to the high byte: 255 becomes
// 65280.
TRIVERTEX vertex(LONG x, LONG y, ui::Color color) {
    TRIVERTEX point{};
    point.x = x;
    point.y = y;
    point.Red = static_cast<COLOR16>(GetRValue(color) << 8);
    point.Green = static_cast<COLOR16>(GetGValue(color) << 8);
    point.Blue = static_cast<COLOR16>(GetBValue(color) << 8);
    return point;
}

// Two triangles whose other corners take the middle colour draw a linear
// gradient along the diagonal exactly.
void paintGradient(HDC dc, const RECT& area, const ui::Gradient& gradient) {
    const ui::Color from = gradient.lowerLeft, to = gradient.upperRight;
    const ui::Color middle = RGB((GetRValue(from) + GetRValue(to)) / 2, (GetGValue(from) + GetGValue(to)) / 2,
                                 (GetBValue(from) + GetBValue(to)) / 2);
    TRIVERTEX corners[4] = {vertex(area.left, area.bottom, from), vertex(area.right, area.top, to),
                            vertex(area.left, area.top, middle), vertex(area.right, area.bottom, middle)};
    // Both triangles share the edge from lower left (0) to upper right (1); the third corner is
    // upper left (2) or lower right (3). With a channel going from 200 to 100, both of those
    // corners get 150, the same value as the middle of the shared edge, so no seam shows.
    GRADIENT_TRIANGLE halves[2] = {{0, 1, 2}, {0, 1, 3}};
    // No first window has a gradient: its library is loaded when one is painted.
    static const auto fill = systemFunction<decltype(GradientFill)>(L"msimg32.dll", "GradientFill");
    fill(dc, corners, 4, halves, 2, GRADIENT_FILL_TRIANGLE);
}

class PanelPeer final : public ControlPeer {
public:
    // WS_EX_CONTROLPARENT lets Tab navigation enter the panel's children, and WS_CLIPCHILDREN
    // keeps the panel from painting over them.
    PanelPeer(FormPeer& owner, ui::Panel& panel)
        : ControlPeer(owner, panel,
                      {kPanelClass, WS_CLIPCHILDREN | (panel.style.border ? WS_BORDER : 0U),
                       WS_EX_CONTROLPARENT}),
          panel_(panel) {}

protected:
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT routed = 0;
        // Child controls send their notifications to their parent window, which is this panel, so
        // the form gets them from here.
        if (owner().routeFromChild(message, wParam, lParam, routed)) return routed;
        switch (message) {
            case WM_ERASEBKGND: {
                RECT client{};
                GetClientRect(hwnd(), &client);
                fillBehind(reinterpret_cast<HDC>(wParam), hwnd(), client, control() ? &panel_ : nullptr);
                return 1;
            }
            case WM_SIZE:
                // A gradient spans the whole panel: a new size redraws all of it.
                if (control() && panel_.style.gradient) InvalidateRect(hwnd(), nullptr, TRUE);
                return callDefault(message, wParam, lParam);
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
                // Labels and check boxes sit on the panel's own colour.
                SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(background()));
                // The brush fills the control and SetBkColor the cells behind its text; with
                // different colours the text would stand in a visible box. The system owns this
                // brush, so it must not be deleted.
                return reinterpret_cast<LRESULT>(GetSysColorBrush(background()));
            case WM_LBUTTONDOWN:
                if (control()) panel_.userClick();
                return 0;
            default:
                return callDefault(message, wParam, lParam);
        }
    }

private:
    // Once control() is null, panel_ must not be touched; the null container then selects the
    // fallback colour.
    int background() const { return backgroundColorIndex(control() ? &panel_ : nullptr); }

    ui::Panel& panel_;
};

}  // namespace

void fillBehind(HDC dc, HWND window, const RECT& area, const ui::Panel* container) {
    const auto* panel = container ? dynamic_cast<const ControlPeer*>(container->peer()) : nullptr;
    // Falls back to a plain colour if there is no container, its peer is missing or not a
    // ControlPeer, its window is gone, or it has no gradient.
    if (!panel || !panel->hwnd() || !container->style.gradient) {
        fillSystem(dc, area, backgroundColorIndex(container));
        return;
    }
    // The whole panel in this window's coordinates, drawn through the area.
    RECT whole{};
    GetClientRect(panel->hwnd(), &whole);
    // Maps the rectangle as two points. For a borderless 200 by 100 panel and a child at (30, 20),
    // it becomes (-30, -20, 170, 80), so the child's piece lines up with the panel around it.
    MapWindowPoints(panel->hwnd(), window, reinterpret_cast<POINT*>(&whole), 2);
    // The clip narrowed below belongs to the caller's DC; without the restore, the caller's later
    // drawing would be cut to this area.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    paintGradient(dc, whole, *container->style.gradient);
    RestoreDC(dc, saved);
}

std::unique_ptr<ControlPeer> makePanelPeer(FormPeer& owner, ui::Panel& panel) {
    return std::make_unique<PanelPeer>(owner, panel);
}

}  // namespace platform::win32::peers
