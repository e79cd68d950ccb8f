#include <richedit.h>

#include <algorithm>
#include <stdexcept>

#include "platform/text.h"
#include "platform/win32/ui_canvas.h"
#include "platform/win32/ui_form_peer.h"
#include "platform/win32/ui_peer.h"

namespace platform::win32::peers {

namespace {

constexpr wchar_t kPasswordChar = L'\x25CF';
constexpr LPARAM kRichTextLimit = 16 * 1024 * 1024;  // characters; the default is 32K

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// ---- Label -----------------------------------------------------------------

DWORD labelStyle(const ui::LabelStyle& style) {
    DWORD type = SS_LEFTNOWORDWRAP;
    if (style.shadowed) type = SS_OWNERDRAW;
    else if (style.centered) type = SS_CENTER;
    else if (style.wordWrap) type = SS_LEFT;
    return type | SS_NOPREFIX | SS_NOTIFY | (style.verticalCenter ? SS_CENTERIMAGE : 0);
}

// A label drawn on one line from its left edge: its text must fit beside it.
bool singleLeftLine(const ui::LabelStyle& style) { return !style.shadowed && !style.centered && !style.wordWrap; }

class LabelPeer final : public ControlPeer {
public:
    LabelPeer(FormPeer& owner, ui::Label& label)
        : ControlPeer(owner, label,
                      {L"Static", labelStyle(label.style), 0,
                       label.style.bold ? FontRole::Bold : FontRole::Normal}),
          label_(label) {
        fitText();
    }

    void command(WORD code) override {
        if (code == STN_CLICKED) label_.userClick();
    }

    // Window-coloured text over a one-pixel button-text shadow, on the
    // background of whatever the label sits on.
    void drawItem(const DRAWITEMSTRUCT& item) override {
        const HDC dc = item.hDC;
        fillSystem(dc, item.rcItem, backgroundColorIndex(label_.parent()));
        const std::wstring text = widen(label_.text());
        const Selected selected(dc, font());
        SetBkMode(dc, TRANSPARENT);
        constexpr UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
        RECT measured = item.rcItem;
        DrawTextW(dc, text.c_str(), -1, &measured, format | DT_CALCRECT);
        RECT place = item.rcItem;
        place.top += std::max(0L, (item.rcItem.bottom - item.rcItem.top - (measured.bottom - measured.top)) / 2);
        RECT shadow = place;
        OffsetRect(&shadow, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(dc, text.c_str(), -1, &shadow, format);
        SetTextColor(dc, GetSysColor(COLOR_WINDOW));
        DrawTextW(dc, text.c_str(), -1, &place, format);
    }

    void rescale() override {
        ControlPeer::rescale();
        if (control()) fitText();
    }

protected:
    void updateOwn(ui::Aspect aspect, int /*index*/) override {
        if (aspect != ui::Aspect::Style) return;
        setFontRole(label_.style.bold ? FontRole::Bold : FontRole::Normal);
        fitText();
    }
    void applyText() override {
        ControlPeer::applyText();
        fitText();
        // An owner-drawn static does not repaint on its own when its text changes.
        if (label_.style.shadowed) InvalidateRect(hwnd(), nullptr, TRUE);
    }

private:
    // The layout's widths were drawn for one font; where the font at hand
    // is wider, a one-line label grows to the right to hold its text
    // rather than clip it. It never shrinks below its laid-out width. The
    // drawn text can run a few pixels past the measured one where glyph
    // positions are rounded differently (anti-aliased faces under Wine):
    // one letter of room keeps the last letter whole.
    void fitText() {
        if (!singleLeftLine(label_.style) || label_.text().empty()) return;
        const int text = textExtent(label_.text()), room = textExtent("м");
        if (text < 0 || room < 0) return;
        const RECT place = owner().placement(label_, 0);
        const LONG width = std::max<LONG>(place.right - place.left, text + room);
        SetWindowPos(hwnd(), nullptr, 0, 0, width, place.bottom - place.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    ui::Label& label_;
};

// ---- Buttons ---------------------------------------------------------------

class ButtonPeer final : public ControlPeer {
public:
    ButtonPeer(FormPeer& owner, ui::Button& button)
        : ControlPeer(owner, button, {L"Button", BS_PUSHBUTTON | WS_TABSTOP}), button_(button) {}

    void command(WORD code) override {
        if (code == BN_CLICKED) button_.userClick();
    }

private:
    ui::Button& button_;
};

class CheckBoxPeer final : public ControlPeer {
public:
    CheckBoxPeer(FormPeer& owner, ui::CheckBox& box)
        : ControlPeer(owner, box, {L"Button", BS_AUTOCHECKBOX | WS_TABSTOP}), box_(box) {
        showCheck();
    }

    void command(WORD code) override {
        if (code == BN_CLICKED) box_.userToggle();
    }

protected:
    void updateOwn(ui::Aspect aspect, int /*index*/) override {
        if (aspect == ui::Aspect::Row) showCheck();
    }

private:
    void showCheck() const {
        SendMessageW(hwnd(), BM_SETCHECK, box_.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    ui::CheckBox& box_;
};

// ---- Edit ------------------------------------------------------------------

class EditPeer final : public ControlPeer {
public:
    EditPeer(FormPeer& owner, ui::Edit& edit)
        : ControlPeer(owner, edit,
                      {L"Edit", ES_AUTOHSCROLL | WS_TABSTOP | (edit.password ? ES_PASSWORD : 0U),
                       WS_EX_CLIENTEDGE}),
          edit_(edit) {
        if (edit.password) SendMessageW(hwnd(), EM_SETPASSWORDCHAR, kPasswordChar, 0);
    }

    void command(WORD code) override {
        if (code != EN_CHANGE) return;
        std::wstring typed = windowText(hwnd());
        edit_.userSetText(narrow(typed));
        forget(typed);
    }

protected:
    // Setting the same text again would only move the caret.
    void applyText() override {
        std::wstring wanted = widen(edit_.text());
        std::wstring shown = windowText(hwnd());
        if (shown != wanted) SetWindowTextW(hwnd(), wanted.c_str());
        forget(wanted);
        forget(shown);
    }

private:
    // A password field's text does not linger in the buffers it passed through.
    void forget(std::wstring& text) const {
        if (edit_.password) SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
    }

    ui::Edit& edit_;
};

// ---- Status bar ------------------------------------------------------------

class StatusBarPeer final : public ControlPeer {
public:
    StatusBarPeer(FormPeer& owner, ui::StatusBar& bar)
        : ControlPeer(owner, bar, {STATUSCLASSNAMEW, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER}),
          bar_(bar) {
        int wholeWidth = -1;
        SendMessageW(hwnd(), SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&wholeWidth));
        applyText();
    }

    bool notify(const NMHDR& header, LRESULT& result) override {
        if (header.code != NM_CLICK) return false;
        bar_.userClick();
        result = 0;
        return true;
    }

protected:
    // Part 0 is what WM_GETTEXT reads, also from another process.
    void applyText() override {
        SendMessageW(hwnd(), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(widen(bar_.text()).c_str()));
    }

private:
    ui::StatusBar& bar_;
};

// ---- Rich text -------------------------------------------------------------

// The newest rich edit there is; the library stays loaded for the process.
const wchar_t* richEditClass() {
    static const wchar_t* const name = LoadLibraryW(L"Msftedit.dll") ? MSFTEDIT_CLASS
                                       : LoadLibraryW(L"riched20.dll") ? RICHEDIT_CLASSW
                                                                        : nullptr;
    return name;
}

class RichTextPeer final : public ControlPeer {
public:
    RichTextPeer(FormPeer& owner, ui::RichText& text)
        : ControlPeer(owner, text,
                      {richEditClass(), ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_WANTRETURN | WS_TABSTOP,
                       WS_EX_CLIENTEDGE, FontRole::Mono}) {
        SendMessageW(hwnd(), EM_EXLIMITTEXT, 0, kRichTextLimit);
        applyText();
    }

protected:
    void updateOwn(ui::Aspect aspect, int) override {
        if (aspect == ui::Aspect::Current) SendMessageW(hwnd(), EM_SETSEL, 0, -1);
    }
};

}  // namespace

std::unique_ptr<ControlPeer> makeSimplePeer(FormPeer& owner, ui::Control& control) {
    switch (control.kind()) {
        case ui::Kind::Label: return std::make_unique<LabelPeer>(owner, static_cast<ui::Label&>(control));
        case ui::Kind::Button: return std::make_unique<ButtonPeer>(owner, static_cast<ui::Button&>(control));
        case ui::Kind::CheckBox:
            return std::make_unique<CheckBoxPeer>(owner, static_cast<ui::CheckBox&>(control));
        case ui::Kind::Edit: return std::make_unique<EditPeer>(owner, static_cast<ui::Edit&>(control));
        case ui::Kind::StatusBar:
            return std::make_unique<StatusBarPeer>(owner, static_cast<ui::StatusBar&>(control));
        case ui::Kind::RichText:
            return std::make_unique<RichTextPeer>(owner, static_cast<ui::RichText&>(control));
        default: break;
    }
    throw std::logic_error("no simple peer for this kind of control");
}

}  // namespace platform::win32::peers
