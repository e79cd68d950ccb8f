/*
 * Puts two drop-down lists on the Windows combo box: one showing a widget's text rows, the other a
 * fixed set of colour swatches. DropDownPeer turns the box's notifications into a single choice,
 * and its subclasses say through chosen and choose which row the widget holds and how to change
 * it. The widget has the last word: when an open list is given up, its row is put back into the
 * box. Each subclass fills the box in its own constructor, once the base has created the window
 * and set the row heights.
 */
#include "platform/text.h"
#include "platform/ui/color_box.h"
#include "platform/ui/combo.h"
#include "platform/win32/ui_canvas.h"
#include "platform/win32/ui_form_peer.h"
#include "platform/win32/ui_peer.h"

namespace platform::win32::peers {

namespace {

constexpr int kVisibleRows = 10;  // rows the drop-down shows at once
constexpr int kSwatchColorRowHeight = 16;
constexpr int kSwatchInset = 2;

constexpr DWORD kDropDownStyle = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP;

// An owner-drawn drop-down list; what it shows and which row is chosen live
// in the widget, so the field and the selector never disagree.
class DropDownPeer : public ControlPeer {
public:
    // The last value is ten rows and two pixels more: 10 * 16 + 2 = 162 for the colour box.
    DropDownPeer(FormPeer& owner, ui::Control& control, DWORD extraStyle, int rowHeight)
        : ControlPeer(owner, control,
                      {L"ComboBox", kDropDownStyle | extraStyle, 0, FontRole::Normal,
                       kVisibleRows * rowHeight + 2}),
          rowHeight_(rowHeight) {
        setItemHeights();
        send(CB_SETMINVISIBLE, kVisibleRows);
    }

    // An opened list sends CBN_DROPDOWN, then CBN_SELENDCANCEL if it is given up, then
    // CBN_CLOSEUP, and cancelled_ carries the outcome to that last step. With row 2 chosen, moving
    // to row 5 and pressing Esc puts 2 back, while Enter ends in choose(5). Changes made while the
    // list is open wait for the close.
    void command(WORD code) override {
        switch (code) {
            case CBN_DROPDOWN:
                cancelled_ = false;
                droppedDown();
                break;
            case CBN_SELENDCANCEL:
                // Esc, or a click elsewhere: the list closes next, and the
                // row chosen before stays chosen.
                cancelled_ = true;
                break;
            case CBN_CLOSEUP:
                if (cancelled_)
                    send(CB_SETCURSEL, chosen());
                else
                    choose(currentRow());
                cancelled_ = false;
                break;
            case CBN_SELCHANGE:
                // The wheel or a cursor key on the closed field: no close-up follows.
                if (!send(CB_GETDROPPEDSTATE) && currentRow() != chosen()) choose(currentRow());
                break;
            default:
                break;
        }
    }

    void rescale() override {
        ControlPeer::rescale();
        if (control()) setItemHeights();
    }

protected:
    virtual int chosen() const = 0;
    // Receives the box's row, which is -1 when nothing is selected. After a close it is called
    // even if the row equals chosen().
    virtual void choose(int row) = 0;
    virtual void droppedDown() {}

    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CHAR) return 0;  // no typing ahead: the widget decides the row
        return callDefault(message, wParam, lParam);
    }

    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageW(hwnd(), message, wParam, lParam);
    }
    int currentRow() const { return static_cast<int>(send(CB_GETCURSEL)); }

private:
    void setItemHeights() const {
        const int height = scale().px(rowHeight_);
        // Index -1 is the closed field and index 0 stands for all rows of the list. Setting only
        // one would leave the two at different heights.
        send(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
        send(CB_SETITEMHEIGHT, 0, height);
    }

    // In logical pixels, kept so that rescale can work out both heights again.
    const int rowHeight_;
    bool cancelled_ = false;  // the open list was given up
};

class ComboBoxPeer final : public DropDownPeer {
public:
    // CBS_HASSTRINGS makes the box copy each text, so loadRows can pass strings that live only for
    // the call.
    ComboBoxPeer(FormPeer& owner, ui::ComboBox& combo)
        : DropDownPeer(owner, combo, CBS_HASSTRINGS, combo.rowHeight), combo_(combo) {
        loadRows();
    }

    void drawItem(const DRAWITEMSTRUCT& item) override {
        drawListRow(item, item.rcItem, combo_, scale(), font());
    }

protected:
    // A combo box has no message that replaces one row's text, so a single changed row reloads
    // them all.
    void updateOwn(ui::Aspect aspect, int /*index*/) override {
        switch (aspect) {
            case ui::Aspect::Rows:
            case ui::Aspect::Row: loadRows(); break;
            case ui::Aspect::Current: send(CB_SETCURSEL, combo_.current()); break;
            default: break;
        }
    }
    int chosen() const override { return combo_.current(); }
    void choose(int row) override { combo_.userChoose(row); }
    // CBN_DROPDOWN comes just before the list appears, so rows that the click handler changes are
    // in place when it shows.
    void droppedDown() override { combo_.userClick(); }

private:
    void loadRows() {
        send(WM_SETREDRAW, FALSE);
        send(CB_RESETCONTENT);
        // Straight to the box's own procedure: no subclass needs to see each row.
        for (int row = 0; row < combo_.count(); ++row)
            callDefault(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(combo_.rowText(row)).c_str()));
        // CB_RESETCONTENT dropped the selection along with the rows. Setting it by message raises
        // no CBN_SELCHANGE, so the widget is not told of a choice.
        send(CB_SETCURSEL, combo_.current());
        send(WM_SETREDRAW, TRUE);
        InvalidateRect(hwnd(), nullptr, TRUE);
    }

    ui::ComboBox& combo_;
};

class ColorBoxPeer final : public DropDownPeer {
public:
    ColorBoxPeer(FormPeer& owner, ui::ColorBox& box)
        : DropDownPeer(owner, box, 0, kSwatchColorRowHeight), box_(box) {
        // Without CBS_HASSTRINGS the box stores the number itself instead of a text. Rows keep the
        // order they are added in, so a row's index is its swatch's index, and drawItem, chosen
        // and choose all count on that.
        for (std::size_t swatch = 0; swatch < ui::ColorBox::kSwatches.size(); ++swatch)
            send(CB_ADDSTRING, 0, static_cast<LPARAM>(swatch));
        send(CB_SETCURSEL, box_.swatch());
    }

    void drawItem(const DRAWITEMSTRUCT& item) override {
        const bool selected = (item.itemState & ODS_SELECTED) != 0;
        fillSystem(item.hDC, item.rcItem, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        const auto swatch = static_cast<std::size_t>(item.itemID);
        // The closed field has itemID -1 when no row is selected. It then gets background and
        // focus but no sample.
        if (item.itemID != static_cast<UINT>(-1) && swatch < ui::ColorBox::kSwatches.size()) {
            RECT sample = item.rcItem;
            const int inset = scale().px(kSwatchInset);
            // Two logical pixels stay free on each side, so the highlight shows around the sample:
            // at normal scale a row 16 high holds one 12 high.
            InflateRect(&sample, -inset, -inset);
            // This brush is created for one paint and owned by its handle. The brushes from
            // GetSysColorBrush belong to the system and must not be deleted.
            const BrushHandle brush(CreateSolidBrush(ui::ColorBox::kSwatches[swatch]));
            FillRect(item.hDC, &sample, brush.get());
            FrameRect(item.hDC, &sample, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
        if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT))
            DrawFocusRect(item.hDC, &item.rcItem);
    }

protected:
    void updateOwn(ui::Aspect aspect, int /*index*/) override {
        if (aspect == ui::Aspect::Current) send(CB_SETCURSEL, box_.swatch());
    }
    int chosen() const override { return box_.swatch(); }
    void choose(int row) override {
        // Closing the list without a pick keeps a colour that is no swatch.
        if (row >= 0) box_.userChoose(row);
    }

private:
    ui::ColorBox& box_;
};

}  // namespace

std::unique_ptr<ControlPeer> makeComboBoxPeer(FormPeer& owner, ui::ComboBox& combo) {
    return std::make_unique<ComboBoxPeer>(owner, combo);
}

std::unique_ptr<ControlPeer> makeColorBoxPeer(FormPeer& owner, ui::ColorBox& box) {
    return std::make_unique<ColorBoxPeer>(owner, box);
}

}  // namespace platform::win32::peers
