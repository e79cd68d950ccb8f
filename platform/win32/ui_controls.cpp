/*
 * Connects the simple widgets (labels, buttons, edits, status bar, rich text, progress bar) to
 * their Windows controls. Each peer creates its control through ControlPeer with a class name and
 * styles, keeps a reference to its widget, and then copies the widget's state into the window.
 * Changes in the widget arrive through updateOwn and applyText, while user actions come back
 * through command or notify and are passed to the widget's user methods. Labels and rich text may
 * also hold a font of their own, which is built again on rescale after the base has done its part.
 */
#include <richedit.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/error.h"
#include "platform/text.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/status_bar.h"
#include "platform/win32/system_library.h"
#include "platform/win32/ui_canvas.h"
#include "platform/win32/ui_form_peer.h"
#include "platform/win32/ui_peer.h"

namespace platform::win32::peers {

namespace {

constexpr wchar_t kPasswordChar = L'\x25CF';
constexpr LPARAM kRichTextLimit = 16 * 1024 * 1024;  // characters; the default is 32K

// The buffer has one place more for the terminator, and the count GetWindowTextW returns cuts it
// off: "abc" takes a buffer of 4 and ends with size 3. A failed read returns 0 and so gives an
// empty text.
std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// ---- Label -----------------------------------------------------------------

// Drawn by us where the static control cannot: styled text, or a gradient
// to let through.
bool ownerDrawn(const ui::Label& label) {
    return label.style.shadowed || label.style.recessed || (label.parent() && label.parent()->style.gradient);
}

DWORD labelStyle(const ui::Label& label) {
    const ui::LabelStyle& style = label.style;
    // These types are values of one field and not flags, so just one can apply. An owner-drawn
    // label therefore loses centring and wrapping here, and drawItem reads them from the style
    // again.
    DWORD type = SS_LEFTNOWORDWRAP;
    if (ownerDrawn(label)) type = SS_OWNERDRAW;
    else if (style.centered) type = SS_CENTER;
    else if (style.wordWrap) type = SS_LEFT;
    // SS_NOTIFY makes the control report STN_CLICKED and take part in mouse hit testing, which the
    // click handler and the link's hand cursor both need. SS_NOPREFIX shows an ampersand as
    // itself.
    return type | SS_NOPREFIX | SS_NOTIFY | (style.verticalCenter ? SS_CENTERIMAGE : 0);
}

// A label drawn on one line from its left edge: its text must fit beside it.
bool singleLeftLine(const ui::Label& label) {
    return !ownerDrawn(label) && !label.style.centered && !label.style.wordWrap;
}

class LabelPeer final : public ControlPeer {
public:
    LabelPeer(FormPeer& owner, ui::Label& label)
        : ControlPeer(owner, label,
                      {L"Static", labelStyle(label), label.style.raised ? WS_EX_DLGMODALFRAME : 0U,
                       label.style.bold ? FontRole::Bold : FontRole::Normal}),
          label_(label) {
        // The font is set before fitText runs, because the width needed depends on it.
        makeOwnFont();
        fitText();
    }

    void command(WORD code) override {
        if (code == STN_CLICKED) label_.userClick();
    }

    // The text over what lies behind the label: shadowed text is window-
    // coloured over a one-pixel button-text shadow, recessed text is
    // shadow-coloured over a one-pixel highlight.
    void drawItem(const DRAWITEMSTRUCT& item) override {
        const HDC dc = item.hDC;
        const ui::LabelStyle& style = label_.style;
        fillBehind(dc, hwnd(), item.rcItem, label_.parent());
        const std::wstring text = widen(label_.text());
        const Selected selected(dc, ownFont_ ? ownFont_.get() : font());
        SetBkMode(dc, TRANSPARENT);
        // Centred text also wraps, as it does in a static control with SS_CENTER, so a label looks
        // the same whichever way it is drawn.
        const UINT format = (style.centered ? DT_CENTER : DT_LEFT) | (style.centered || style.wordWrap ? DT_WORDBREAK : 0U) |
                            DT_NOPREFIX;
        RECT place = item.rcItem;
        // DT_CALCRECT only measures. A text 16 high in a label 40 high moves down by (40 - 16) / 2
        // = 12, and one taller than the label starts at its top instead of above it. Shadowed text
        // is centred this way even without verticalCenter.
        if (style.verticalCenter || style.shadowed) {
            RECT measured = item.rcItem;
            DrawTextW(dc, text.c_str(), -1, &measured, format | DT_CALCRECT);
            place.top += std::max(0L, (item.rcItem.bottom - item.rcItem.top - (measured.bottom - measured.top)) / 2);
        }
        // -1 means no second layer: plain text is drawn here only because a gradient lies behind
        // it.
        int under = -1, over = COLOR_BTNTEXT;
        if (style.shadowed) {
            under = COLOR_BTNTEXT;
            over = COLOR_WINDOW;
        } else if (style.recessed) {
            under = COLOR_BTNHIGHLIGHT;
            over = COLOR_BTNSHADOW;
        }
        // The shadow or highlight goes first, one pixel right and down, so that the text itself
        // covers it.
        if (under >= 0) {
            RECT offset = place;
            OffsetRect(&offset, 1, 1);
            SetTextColor(dc, GetSysColor(under));
            DrawTextW(dc, text.c_str(), -1, &offset, format);
        }
        // Disabling greys only the upper layer; the one beneath keeps its colour.
        SetTextColor(dc, GetSysColor(label_.enabled() ? over : COLOR_GRAYTEXT));
        DrawTextW(dc, text.c_str(), -1, &place, format);
    }

    void rescale() override {
        ControlPeer::rescale();
        // Must follow the base's rescale, since makeOwnFont starts from font() and the current
        // scale.
        makeOwnFont();
        if (control()) fitText();
    }

protected:
    void updateOwn(ui::Aspect aspect, int /*index*/) override {
        if (aspect != ui::Aspect::Style) return;
        if (!ownFont_) setFontRole(label_.style.bold ? FontRole::Bold : FontRole::Normal);
        // A change to or from bold alters the text's width, so the label is fitted again.
        fitText();
    }
    void applyText() override {
        ControlPeer::applyText();
        fitText();
        // An owner-drawn static does not repaint on its own when its text changes.
        if (ownerDrawn(label_)) InvalidateRect(hwnd(), nullptr, TRUE);
    }
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SETCURSOR && control() && label_.style.link && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            // TRUE ends the handling of the message; passed on, it would let the control set its
            // own cursor over the hand.
            return TRUE;
        }
        return callDefault(message, wParam, lParam);
    }

private:
    // A face or size of its own, or the underline of a link.
    void makeOwnFont() {
        const ui::LabelStyle& style = label_.style;
        if (style.fontFace.empty() && !style.link) return;
        LOGFONTW base{};
        GetObjectW(font(), sizeof base, &base);
        const std::wstring face = style.fontFace.empty() ? std::wstring(base.lfFaceName) : widen(style.fontFace);
        // lfHeight is negative when it gives the character height, hence abs. It is brought back
        // to logical pixels because makeFaceFont is also given the dpi: at twice the normal scale,
        // -24 becomes 12.
        const int pixels = style.fontPixels > 0 ? style.fontPixels : scale().logical(std::abs(base.lfHeight));
        ownFont_ = makeFaceFont(face, pixels, style.bold, style.link, scale().dpi());
        SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(ownFont_.get()), TRUE);
    }

    // The layout's widths were drawn for one font; where the font at hand
    // is wider, a one-line label grows to the right to hold its text
    // rather than clip it. It never shrinks below its laid-out width. The
    // drawn text can run a few pixels past the measured one where glyph
    // positions are rounded differently (anti-aliased faces under Wine):
    // one letter of room keeps the last letter whole.
    void fitText() {
        if (!singleLeftLine(label_) || label_.text().empty()) return;
        const int text = textExtent(label_.text()), room = textExtent("м");
        // A negative extent means the text could not be measured, and the label then keeps the
        // size it has.
        if (text < 0 || room < 0) return;
        // Starts from the laid-out place and not from the window's present width, so a label that
        // grew for a long text goes back when a shorter one follows.
        const RECT place = owner().placement(label_, 0);
        // Laid out 80 wide with a text of 90 and a letter of 8, the label becomes 98; with a text
        // of 60 it stays at 80.
        const LONG width = std::max<LONG>(place.right - place.left, text + room);
        SetWindowPos(hwnd(), nullptr, 0, 0, width, place.bottom - place.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    ui::Label& label_;
    // WM_SETFONT does not hand the font over to the control, so it is kept here for as long as the
    // control draws with it. Empty when the label uses one of the shared fonts.
    FontHandle ownFont_;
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

// BS_AUTOCHECKBOX changes its own mark before BN_CLICKED arrives, and userToggle then brings the
// widget into step. The other way, BM_SETCHECK raises no BN_CLICKED, so showCheck cannot start
// another toggle.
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
        // For a check box, Aspect::Row announces a change of the tick.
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
        // EN_CHANGE also follows the SetWindowTextW in applyText, so a text set by the program
        // comes back through here. The comparison in applyText ends that round, as the field then
        // already shows the text.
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
        // SecureZeroMemory is used because a compiler may drop a plain memset on a buffer that is
        // about to be destroyed.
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
        // A right edge of -1 stretches the part to the end of the bar, so the single part needs no
        // new width when the window is resized.
        int wholeWidth = -1;
        SendMessageW(hwnd(), SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&wholeWidth));
        // The text belongs to a part, so it is set once the parts are laid out.
        applyText();
    }

    bool notify(const NMHDR& header, LRESULT& result) override {
        if (header.code != NM_CLICK) return false;
        bar_.userClick();
        result = 0;
        // true marks the notification as handled; other codes return false and are left to the
        // caller.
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

// The newest rich edit there is, loaded when the first rich text box is made.
const wchar_t* richEditClass() {
    // Loading the library registers its window class, so this must run before the control is
    // created; calling it among the base constructor's arguments ensures that. The static runs the
    // loading once. If the second library fails too, the exception leaves the static unset, and
    // the next rich text box tries again.
    static const wchar_t* const name = []() -> const wchar_t* {
        try {
            systemLibrary(L"Msftedit.dll");
            return MSFTEDIT_CLASS;
        } catch (const PlatformError&) {
            systemLibrary(L"riched20.dll");
            return RICHEDIT_CLASSW;
        }
    }();
    return name;
}

CHARFORMAT2W charFormat(DWORD mask) {
    // The size tells the control which version of the structure it gets, and the mask names the
    // fields that count. All other fields start at zero.
    CHARFORMAT2W format{sizeof(CHARFORMAT2W), mask};
    return format;
}

class RichTextPeer final : public ControlPeer {
public:
    RichTextPeer(FormPeer& owner, ui::RichText& text)
        : ControlPeer(owner, text,
                      {richEditClass(), ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_WANTRETURN | WS_TABSTOP,
                       text.style.border ? WS_EX_CLIENTEDGE : 0U, FontRole::Mono}),
          text_(text) {
        // Limit, font, text, in that order: the raised limit is in force before the first text,
        // and applyText ends in applyLook, whose colours and sizes go on top of the font.
        SendMessageW(hwnd(), EM_EXLIMITTEXT, 0, kRichTextLimit);
        makeOwnFont();
        applyText();
    }

    void rescale() override {
        ControlPeer::rescale();
        makeOwnFont();
    }

protected:
    void updateOwn(ui::Aspect aspect, int) override {
        // For a rich text box Aspect::Current means selecting everything: 0 to -1 is the whole
        // text.
        if (aspect == ui::Aspect::Current) SendMessageW(hwnd(), EM_SETSEL, 0, -1);
        if (aspect == ui::Aspect::Style) applyLook();
    }

    void applyText() override {
        if (text_.document().empty()) {
            ControlPeer::applyText();
        } else {
            // The box tells rich text by its "{\rtf" start and reads it itself.
            SETTEXTEX how{ST_DEFAULT, CP_ACP};
            SendMessageW(hwnd(), EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how),
                         reinterpret_cast<LPARAM>(text_.document().c_str()));
            // The widget holds only the markup until now. It gets back the plain text as the box
            // read it, and applyLook, which comes next, measures the leading lines in that text.
            text_.userSetText(narrow(shownText()));
        }
        applyLook();
    }

    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (!control() || !text_.style.viewer) return callDefault(message, wParam, lParam);
        // A viewer shows the arrow in place of the text cursor, since nothing in it is meant to be
        // edited.
        if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            return TRUE;
        }
        const LRESULT result = callDefault(message, wParam, lParam);
        // The box shows its caret again after focus, clicks, keys, paints
        // and changes; hidden after each, it never shows.
        if (GetFocus() == hwnd()) HideCaret(hwnd());
        return result;
    }

private:
    // The text as the box counts it: one character for each line break.
    std::wstring shownText() const {
        GETTEXTLENGTHEX measure{GTL_NUMCHARS, 1200};
        const auto length = SendMessageW(hwnd(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&measure), 0);
        if (length <= 0) return {};
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        // The size is in bytes and includes the terminator: 10 characters need 11 places, or 22
        // bytes. GT_DEFAULT leaves each line break as one character, so positions in this text
        // match those the selection messages use.
        GETTEXTEX how{static_cast<DWORD>(text.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
        const auto got = SendMessageW(hwnd(), EM_GETTEXTEX, reinterpret_cast<WPARAM>(&how),
                                      reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
        return text;
    }

    void select(LONG start, LONG end) const {
        CHARRANGE range{start, end};
        SendMessageW(hwnd(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }

    // Background, the colour of the whole text, its alignment and the
    // leading lines' mark, over what the text says itself.
    void applyLook() {
        // Each part is optional, and one that is not set leaves the box as it is. The colour of
        // the whole text comes before the leading mark, which would otherwise be painted over.
        if (const auto background = text_.background()) SendMessageW(hwnd(), EM_SETBKGNDCOLOR, 0, *background);
        if (const auto color = text_.textColor()) {
            CHARFORMAT2W format = charFormat(CFM_COLOR);
            format.crTextColor = *color;
            SendMessageW(hwnd(), EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
        }
        if (text_.centered()) {
            // EM_SETPARAFORMAT works on the selected paragraphs, so the whole text is selected
            // first.
            select(0, -1);
            PARAFORMAT2 paragraph{sizeof(PARAFORMAT2), PFM_ALIGNMENT};
            paragraph.wAlignment = PFA_CENTER;
            SendMessageW(hwnd(), EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
        }
        if (const auto& mark = text_.leadingMark()) {
            select(0, ui::leadingLinesLength(text_.text(), mark->lines));
            // Bold is in the mask even when the mark is not bold, so that bold from the text
            // itself is then taken away.
            CHARFORMAT2W format = charFormat(CFM_COLOR | CFM_BOLD | CFM_SIZE);
            format.crTextColor = mark->format.color;
            format.dwEffects = mark->format.bold ? CFE_BOLD : 0;
            // A point is 20 twips, so 12 points become 240.
            format.yHeight = mark->format.points * 20;  // in twips
            SendMessageW(hwnd(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        }
        // Drops the selection the steps above needed and leaves the caret at the start of the
        // text.
        select(0, 0);
    }

    void makeOwnFont() {
        if (text_.style.fontFace.empty()) return;
        // Points to logical pixels, 72 points to the inch: with 96 pixels to the inch, 12 points
        // are 16 pixels, and 10 points come to 13.3, which MulDiv rounds to 13. The dpi passed
        // below accounts for the real screen.
        const int pixels = MulDiv(text_.style.fontPoints, kLogicalDpi, 72);
        ownFont_ = makeFaceFont(widen(text_.style.fontFace), pixels, false, false, scale().dpi());
        SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(ownFont_.get()), TRUE);
    }

    ui::RichText& text_;
    FontHandle ownFont_;
};

// ---- Progress bar ----------------------------------------------------------

class ProgressBarPeer final : public ControlPeer {
public:
    ProgressBarPeer(FormPeer& owner, ui::ProgressBar& bar)
        : ControlPeer(owner, bar, {PROGRESS_CLASSW, PBS_SMOOTH}), bar_(bar) {
        // Position is a percentage with this range, and the control moves a value outside it to
        // the nearer end.
        SendMessageW(hwnd(), PBM_SETRANGE32, 0, 100);
        showPosition();
    }

protected:
    void updateOwn(ui::Aspect aspect, int) override {
        if (aspect == ui::Aspect::Current) showPosition();
    }

private:
    void showPosition() const { SendMessageW(hwnd(), PBM_SETPOS, static_cast<WPARAM>(bar_.position()), 0); }

    ui::ProgressBar& bar_;
};

}  // namespace

std::unique_ptr<ControlPeer> makeLabelPeer(FormPeer& owner, ui::Label& label) {
    return std::make_unique<LabelPeer>(owner, label);
}

std::unique_ptr<ControlPeer> makeButtonPeer(FormPeer& owner, ui::Button& button) {
    return std::make_unique<ButtonPeer>(owner, button);
}

std::unique_ptr<ControlPeer> makeCheckBoxPeer(FormPeer& owner, ui::CheckBox& box) {
    return std::make_unique<CheckBoxPeer>(owner, box);
}

std::unique_ptr<ControlPeer> makeEditPeer(FormPeer& owner, ui::Edit& edit) {
    return std::make_unique<EditPeer>(owner, edit);
}

std::unique_ptr<ControlPeer> makeStatusBarPeer(FormPeer& owner, ui::StatusBar& bar) {
    return std::make_unique<StatusBarPeer>(owner, bar);
}

// Throws PlatformError when neither rich edit library can be loaded.
std::unique_ptr<ControlPeer> makeRichTextPeer(FormPeer& owner, ui::RichText& text) {
    return std::make_unique<RichTextPeer>(owner, text);
}

std::unique_ptr<ControlPeer> makeProgressBarPeer(FormPeer& owner, ui::ProgressBar& bar) {
    return std::make_unique<ProgressBarPeer>(owner, bar);
}

}  // namespace platform::win32::peers
