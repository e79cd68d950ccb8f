/*
 * Row handling for plain, tick-box and drop-down lists: setters change the model and notify the
 * peer, and the user's choices and toggles then dispatch an event. A tick list keeps one tick per
 * row beside the shared texts.
 */
#include "platform/ui/list.h"

#include <algorithm>

#include "platform/ui/check_list.h"
#include "platform/ui/combo.h"
#include "platform/ui/form.h"

namespace ui {

void ListControl::setRows(Rows rows) {
    // A null table becomes an empty one, because count() dereferences rows_ unchecked.
    rows_ = rows ? std::move(rows) : std::make_shared<const platform::TextTable>();
    // With 5 new rows, current row 7 becomes 4; -1 stays -1.
    current_ = rows_->empty() ? -1 : std::clamp(current_, -1, count() - 1);
    notify(Aspect::Rows);
}

void ListControl::drawItem(int row, Canvas& canvas, const Rect& rect, bool selected) {
    if (onDrawItem) form().dispatch([&] { onDrawItem(row, canvas, rect, selected); });
}

void ListControl::userHover(int row) {
    if (onHover) form().dispatch([&] { onHover(row); });
}

void ListControl::setCurrent(int row) {
    if (row < -1 || row >= count()) row = -1;
    current_ = row;
    notify(Aspect::Current);
}

void CheckList::setRows(Rows rows) {
    // Ticks are resized before the peer hears of the new rows, and before rows is moved from.
    checks_.assign(rows ? rows->size() : 0, 0);
    ListControl::setRows(std::move(rows));
}

void CheckList::setChecked(int row, bool checked) {
    char& tick = checks_.at(row);
    if ((tick != 0) == checked) return;
    tick = checked ? 1 : 0;
    notify(Aspect::Row, row);
}

int CheckList::checkedCount() const {
    // Counts the value 1, so a tick must be stored as exactly 0 or 1.
    return static_cast<int>(std::count(checks_.begin(), checks_.end(), 1));
}

void CheckList::userSelect(int row) {
    setCurrent(row);
    form().dispatch(onClick);
}

void CheckList::userToggle(int row) {
    if (row < 0 || row >= count()) return;
    if (row != current()) setCurrent(row);
    setChecked(row, !checked(row));
    form().dispatch(onClickCheck);
}

void ComboBox::userChoose(int row) {
    setCurrent(row);
    form().dispatch(onCloseUp);
}

}  // namespace ui
