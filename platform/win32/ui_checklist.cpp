/*
 * Shows a list whose rows carry tick boxes, as an owner-drawn Windows list box. Data flows down
 * from the widget through loadRows and refreshRow, which copy its row texts into the box, and
 * ticks are read from the widget at each paint. User input flows up through command for the
 * selection and through message for clicks on a tick and the space bar. Every tick measure is
 * logical and scaled where used, so drawing and hit testing share the same constants.
 */
#include <windowsx.h>
#include <vssym32.h>

#include <string>

#include "platform/text.h"
#include "platform/ui/check_list.h"
#include "platform/win32/ui_canvas.h"
#include "platform/win32/ui_form_peer.h"
#include "platform/win32/ui_peer.h"

namespace platform::win32::peers {

namespace {

// The tick box at a row's left, in logical pixels.
constexpr int kTickLeft = 2;
constexpr int kTickSize = 13;
// 2 + 13 + 3 = 18: the text starts three pixels past the box, and tickAt accepts clicks from 2 up
// to but not including 18, so the gap ticks too.
constexpr int kTextLeft = kTickLeft + kTickSize + 3;

// LBS_HASSTRINGS makes an owner-drawn box keep its own copy of each text, which refreshRow reads
// back with LB_GETTEXT.
constexpr DWORD kListStyle = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                             WS_VSCROLL | WS_BORDER | WS_TABSTOP;

class CheckListPeer final : public ControlPeer {
public:
    CheckListPeer(FormPeer& owner, ui::CheckList& list)
        : ControlPeer(owner, list, {L"ListBox", kListStyle}), list_(list) {
        openTheme();
        setItemHeight();
        loadRows();
    }

    void command(WORD code) override {
        // LB_SETCURSEL raises no LBN_SELCHANGE, so showing the widget's current row does not come
        // back here as a choice by the user.
        if (code == LBN_SELCHANGE) list_.userSelect(currentRow());
    }

    void drawItem(const DRAWITEMSTRUCT& item) override;

    void rescale() override {
        ControlPeer::rescale();
        if (control()) setItemHeight();
    }

protected:
    void updateOwn(ui::Aspect aspect, int index) override {
        switch (aspect) {
            case ui::Aspect::Rows: loadRows(); break;
            case ui::Aspect::Row: refreshRow(index); break;
            case ui::Aspect::Current: send(LB_SETCURSEL, list_.current()); break;
            default: break;
        }
    }

    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageW(hwnd(), message, wParam, lParam);
    }
    int currentRow() const { return static_cast<int>(send(LB_GETCURSEL)); }
    void openTheme() { theme_.reset(OpenThemeData(hwnd(), L"BUTTON")); }
    // With LBS_OWNERDRAWFIXED one height serves all rows, and it is set through index 0.
    void setItemHeight() const { send(LB_SETITEMHEIGHT, 0, scale().px(list_.rowHeight)); }
    void loadRows();
    void refreshRow(int row);
    int tickAt(LPARAM point) const;
    void drawTick(HDC dc, const RECT& row, bool checked, bool disabled) const;

    ui::CheckList& list_;
    ThemeHandle theme_;
};

// Redraw stays off while the rows are replaced, so the box does not paint each step. Emptying the
// box also drops its selection, hence LB_SETCURSEL afterwards.
void CheckListPeer::loadRows() {
    send(WM_SETREDRAW, FALSE);
    send(LB_RESETCONTENT);
    // An estimate of the text memory, one terminator per row: "ab" and "c" give 3 + 2 = 5
    // characters, or 10 bytes. It only reserves space, so a wrong guess costs speed and not rows.
    std::size_t bytes = 0;
    for (int row = 0; row < list_.count(); ++row) bytes += list_.rowText(row).size() + 1;
    send(LB_INITSTORAGE, static_cast<WPARAM>(list_.count()), static_cast<LPARAM>(bytes * sizeof(wchar_t)));
    // Straight to the list's own procedure: no subclass needs to see each row.
    for (int row = 0; row < list_.count(); ++row)
        callDefault(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(list_.rowText(row)).c_str()));
    send(LB_SETCURSEL, list_.current());
    send(WM_SETREDRAW, TRUE);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// A row whose text is unchanged, as after a tick, is only repainted. Only a different text is
// worth the delete and insert.
void CheckListPeer::refreshRow(int row) {
    if (row < 0 || row >= list_.count() || row >= send(LB_GETCOUNT)) return;
    const std::wstring wanted = widen(list_.rowText(row));
    // LB_GETTEXTLEN leaves out the terminator, which LB_GETTEXT then writes over the string's own
    // closing null. LB_ERR is -1 and is raised to 0, or it would turn into a huge size.
    std::wstring shown(static_cast<std::size_t>(std::max<LRESULT>(send(LB_GETTEXTLEN, row), 0)), L'\0');
    send(LB_GETTEXT, row, reinterpret_cast<LPARAM>(shown.data()));
    if (shown != wanted) {
        send(WM_SETREDRAW, FALSE);
        send(LB_DELETESTRING, row);
        send(LB_INSERTSTRING, row, reinterpret_cast<LPARAM>(wanted.c_str()));
        // Deleting the current row clears the box's selection, so it is taken from the widget
        // again.
        send(LB_SETCURSEL, list_.current());
        send(WM_SETREDRAW, TRUE);
    }
    RECT rect{};
    if (send(LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
        InvalidateRect(hwnd(), &rect, TRUE);
}

// The row whose tick box is under a client point, or -1.
int CheckListPeer::tickAt(LPARAM point) const {
    const int x = GET_X_LPARAM(point);
    if (x < scale().px(kTickLeft) || x >= scale().px(kTextLeft)) return -1;
    // The low word is the nearest row, and a nonzero high word means the point lies outside. In an
    // empty list the comparison with count() gives -1.
    const auto hit = static_cast<DWORD>(send(LB_ITEMFROMPOINT, 0, point));
    if (HIWORD(hit) != 0) return -1;
    const int row = LOWORD(hit);
    return row < list_.count() ? row : -1;
}

void CheckListPeer::drawTick(HDC dc, const RECT& row, bool checked, bool disabled) const {
    const int size = scale().px(kTickSize);
    // Centred in the row: with a size of 13, a row from 40 to 60 gives 40 + 7 / 2 = 43, so the box
    // runs from 43 to 56.
    const int top = row.top + (row.bottom - row.top - size) / 2;
    RECT box{row.left + scale().px(kTickLeft), top, row.left + scale().px(kTickLeft) + size, top + size};
    if (theme_) {
        const int state = checked ? (disabled ? CBS_CHECKEDDISABLED : CBS_CHECKEDNORMAL)
                                  : (disabled ? CBS_UNCHECKEDDISABLED : CBS_UNCHECKEDNORMAL);
        if (SUCCEEDED(DrawThemeBackground(theme_.get(), dc, BP_CHECKBOX, state, &box, nullptr))) return;
    }
    DrawFrameControl(dc, &box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0) | (disabled ? DFCS_INACTIVE : 0));
}

void CheckListPeer::drawItem(const DRAWITEMSTRUCT& item) {
    const int row = static_cast<int>(item.itemID);
    RECT text = item.rcItem;
    if (row >= 0 && row < list_.count()) {
        RECT tickArea = item.rcItem;
        tickArea.right = tickArea.left + scale().px(kTextLeft);
        text.left = tickArea.right;
        // drawListRow colours only the area right of the tick, so this strip is filled here and
        // keeps the window colour in a selected row.
        fillSystem(item.hDC, tickArea, COLOR_WINDOW);
        const bool disabled = (item.itemState & ODS_DISABLED) != 0 || !IsWindowEnabled(hwnd());
        drawTick(item.hDC, item.rcItem, list_.checked(row), disabled);
    }
    drawListRow(item, text, list_, scale(), font());
}

LRESULT CheckListPeer::message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        // The second press of a quick pair arrives as WM_LBUTTONDBLCLK, so both messages are
        // handled and two fast clicks toggle twice.
        case WM_LBUTTONDBLCLK: {
            const int row = tickAt(lParam);
            if (row < 0) break;
            // The list selects the row as for any click; the tick follows.
            const LRESULT result = callDefault(message, wParam, lParam);
            if (control()) list_.userToggle(row);
            return result;
        }
        case WM_KEYDOWN:
            if (wParam != VK_SPACE) break;
            list_.userToggle(list_.current());
            // The key never reaches the box, but TranslateMessage posts its WM_CHAR separately, so
            // that is swallowed in the next case.
            return 0;
        case WM_CHAR:
            if (wParam == L' ') return 0;  // Space ticks; it is no type-ahead letter
            break;
        case WM_THEMECHANGED:
            // Theme data opened under the old theme no longer fits, so it is opened again before
            // the box handles the message.
            openTheme();
            break;
        default:
            break;
    }
    return callDefault(message, wParam, lParam);
}

}  // namespace

std::unique_ptr<ControlPeer> makeCheckListPeer(FormPeer& owner, ui::CheckList& list) {
    return std::make_unique<CheckListPeer>(owner, list);
}

}  // namespace platform::win32::peers
