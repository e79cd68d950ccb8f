#pragma once
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string_view>

#include "platform/ui/control.h"
#include "platform/ui/peer.h"
#include "platform/win32/ui_dpi.h"
#include "platform/win32/ui_handles.h"

namespace platform::win32::peers {

class FormPeer;

// How a control's window is made.
struct WindowSpec {
    const wchar_t* className;
    DWORD style;  // WS_CHILD, WS_CLIPSIBLINGS and WS_VISIBLE are added as needed
    DWORD exStyle = 0;
    FontRole font = FontRole::Normal;
    int extraHeight = 0;  // logical pixels below the bounds: a drop-down's list
};

// The native window of one control. It mirrors the widget and passes the
// user's input back; it outlives the widget as an empty husk until the
// form's window goes, so that no message in flight finds freed memory.
class ControlPeer : public ui::Peer {
public:
    ControlPeer(FormPeer& owner, ui::Control& control, const WindowSpec& shape);
    ~ControlPeer() override;
    ControlPeer(const ControlPeer&) = delete;
    ControlPeer& operator=(const ControlPeer&) = delete;

    HWND hwnd() const { return window_.get(); }
    ui::Control* control() const { return control_; }
    FormPeer& owner() const { return owner_; }

    // Attaches to the widget and brings in its text-independent state.
    void start();
    // The form's window is gone: the widget is let go.
    void detach();

    void update(ui::Aspect aspect, int index) final;
    int measureText(std::string_view text) override;

    // Notifications the parent window passes on.
    virtual void command(WORD /*code*/) {}
    virtual bool notify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    virtual void drawItem(const DRAWITEMSTRUCT& /*item*/) {}
    // The form's DPI changed: place and font follow.
    virtual void rescale();

protected:
    virtual void updateOwn(ui::Aspect /*aspect*/, int /*index*/) {}
    virtual void applyText();
    // The control's own messages, after the ones every control shares.
    virtual LRESULT message(UINT message, WPARAM wParam, LPARAM lParam);
    // The control's own procedure, below every subclass (ours and the tooltip's).
    LRESULT callDefault(UINT message, WPARAM wParam, LPARAM lParam);

    // Width of a text in the font the control draws with, in physical
    // pixels; < 0 when it cannot be measured.
    int textExtent(std::string_view text) const;
    HFONT font() const;
    void setFontRole(FontRole role);
    const Scale& scale() const;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT shared(UINT message, WPARAM wParam, LPARAM lParam);
    void place();
    void giveUpFocus();

    FormPeer& owner_;
    ui::Control* control_;
    WindowHandle window_;
    WNDPROC previous_ = nullptr;
    FontRole font_;
    int extraHeight_;
};

// The system colour index behind a control: its panel's or the form's.
int backgroundColorIndex(const ui::Panel* container);
// Fills an area of a control's window with what lies behind the control:
// its panel's colour or the part of its panel's gradient under the area.
void fillBehind(HDC dc, HWND window, const RECT& area, const ui::Panel* container);

// One factory per kind of control; PeerMaker (ui_form_peer.cpp) hands each
// control to its own.
std::unique_ptr<ControlPeer> makeLabelPeer(FormPeer& owner, ui::Label& label);
std::unique_ptr<ControlPeer> makeButtonPeer(FormPeer& owner, ui::Button& button);
std::unique_ptr<ControlPeer> makeCheckBoxPeer(FormPeer& owner, ui::CheckBox& box);
std::unique_ptr<ControlPeer> makeEditPeer(FormPeer& owner, ui::Edit& edit);
std::unique_ptr<ControlPeer> makeStatusBarPeer(FormPeer& owner, ui::StatusBar& bar);
std::unique_ptr<ControlPeer> makeRichTextPeer(FormPeer& owner, ui::RichText& text);
std::unique_ptr<ControlPeer> makeProgressBarPeer(FormPeer& owner, ui::ProgressBar& bar);
std::unique_ptr<ControlPeer> makePanelPeer(FormPeer& owner, ui::Panel& panel);
std::unique_ptr<ControlPeer> makeCheckListPeer(FormPeer& owner, ui::CheckList& list);
std::unique_ptr<ControlPeer> makeComboBoxPeer(FormPeer& owner, ui::ComboBox& combo);
std::unique_ptr<ControlPeer> makeColorBoxPeer(FormPeer& owner, ui::ColorBox& box);
std::unique_ptr<ControlPeer> makeGridPeer(FormPeer& owner, ui::Grid& grid);

}  // namespace platform::win32::peers
