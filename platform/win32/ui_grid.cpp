/*
 * Shows a ui::Grid in a native list view and copies text one way, from the model to the window.
 * The constructor inserts the columns, sizes them and fills in the cells. Later changes come
 * through updateOwn, which refreshes the header, one row or everything. Grid row r, counted from
 * 1, is list item r - 1, so the item count is one less than the row count.
 */
#include <algorithm>
#include <string>

#include "platform/text.h"
#include "platform/ui/grid.h"
#include "platform/win32/ui_form_peer.h"
#include "platform/win32/ui_peer.h"

namespace platform::win32::peers {

namespace {

// With LVS_SHAREIMAGELISTS the view does not destroy its image list, so rowHeight_ stays the sole
// owner and the list is not freed twice.
constexpr DWORD kGridStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER |
                             LVS_SHAREIMAGELISTS | WS_BORDER | WS_TABSTOP;

// A report view: grid row 0 is the header, rows 1.. are the items.
class GridPeer final : public ControlPeer {
public:
    GridPeer(FormPeer& owner, ui::Grid& grid)
        : ControlPeer(owner, grid, {WC_LISTVIEWW, kGridStyle}), grid_(grid) {
        send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        // Columns go in without width or title. applyMetrics and showHeader only change columns
        // that exist, so this loop must run before them.
        for (std::size_t column = 0; column < grid_.columnWidths.size(); ++column) {
            LVCOLUMNW header{};
            header.mask = LVCF_WIDTH;
            send(LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&header));
        }
        applyMetrics();
        rebuild();
    }

    void rescale() override {
        ControlPeer::rescale();
        if (control()) applyMetrics();
    }

protected:
    // A single row is rewritten only if the view already has the right number of items. If a grid
    // of 5 rows (4 items) grows to 6, 5 items are expected, so an update for row 5 rebuilds
    // everything. A negative index also rebuilds. The max keeps an empty grid at 0 items instead
    // of -1.
    void updateOwn(ui::Aspect aspect, int index) override {
        if (aspect != ui::Aspect::Cells) return;
        const bool sameRows = send(LVM_GETITEMCOUNT) == std::max(grid_.rowCount() - 1, 0);
        if (index == 0) showHeader();
        else if (index > 0 && sameRows) showRow(index);
        else rebuild();
    }

private:
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageW(hwnd(), message, wParam, lParam);
    }

    int columns() const { return static_cast<int>(grid_.columnWidths.size()); }

    // A report view has no row height of its own; its small image list sets one.
    void applyMetrics() {
        for (int column = 0; column < columns(); ++column)
            send(LVM_SETCOLUMNWIDTH, column, scale().px(grid_.columnWidths[static_cast<std::size_t>(column)]));
        ImageListHandle next(ImageList_Create(1, scale().px(grid_.rowHeight), ILC_COLOR, 1, 0));
        send(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(next.get()));
        rowHeight_ = std::move(next);  // the old list only once the view has let go of it
    }

    // The view copies the text during the synchronous send, so a local buffer is enough. It is not
    // const because pszText takes a writable pointer.
    void setText(int item, int column, const std::string& text) const {
        std::wstring wide = widen(text);
        LVITEMW cell{};
        cell.iSubItem = column;
        cell.pszText = wide.data();
        send(LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell));
    }

    void showHeader() const {
        if (grid_.rowCount() == 0) return;
        for (int column = 0; column < columns(); ++column) {
            std::wstring title = widen(grid_.cell(0, column));
            LVCOLUMNW header{};
            header.mask = LVCF_TEXT;
            header.pszText = title.data();
            send(LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(&header));
        }
    }

    void showRow(int row) const {
        for (int column = 0; column < columns(); ++column) setText(row - 1, column, grid_.cell(row, column));
    }

    // Items are inserted empty and in ascending order, because setText can only fill an item that
    // exists. Redrawing is off meanwhile to avoid flicker, and the final invalidation repaints
    // what was held back.
    void rebuild() const {
        send(WM_SETREDRAW, FALSE);
        send(LVM_DELETEALLITEMS);
        showHeader();
        for (int row = 1; row < grid_.rowCount(); ++row) {
            LVITEMW item{};
            item.iItem = row - 1;
            send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            showRow(row);
        }
        send(WM_SETREDRAW, TRUE);
        InvalidateRect(hwnd(), nullptr, TRUE);
    }

    ui::Grid& grid_;
    ImageListHandle rowHeight_;
};

}  // namespace

std::unique_ptr<ControlPeer> makeGridPeer(FormPeer& owner, ui::Grid& grid) {
    return std::make_unique<GridPeer>(owner, grid);
}

}  // namespace platform::win32::peers
