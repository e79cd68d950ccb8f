#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/control.h"

namespace ui {

// A list whose rows are kept as texts in the native control as well, so
// screen readers and automation can read them.
class ListControl : public Control {
public:
    using Control::Control;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::string& rowText(int row) const { return rows_.at(row); }
    void setRows(std::vector<std::string> rows);
    void clear() { setRows({}); }
    void addRow(std::string text);
    // -1 when there is no current row.
    int current() const { return current_; }
    void setCurrent(int row);
    std::function<void(int row, Canvas&, const Rect&, bool selected)> onDrawItem;
    // Paints one row through the owner's handler, as the form's event.
    void drawItem(int row, Canvas& canvas, const Rect& rect, bool selected);

protected:
    std::vector<std::string> rows_;
    int current_ = -1;
};

}  // namespace ui
