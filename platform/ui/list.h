#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_table.h"

#include "platform/ui/canvas.h"
#include "platform/ui/control.h"

namespace ui {

// A list whose rows are kept as texts in the native control as well, so
// screen readers and automation can read them.
class ListControl : public Control {
public:
    // Row texts that another holder may keep too: shared, never copied.
    using Rows = std::shared_ptr<const platform::TextTable>;

    using Control::Control;

    int count() const { return static_cast<int>(rows_->size()); }
    std::string_view rowText(int row) const { return rows_->at(static_cast<std::size_t>(row)); }
    void setRows(const std::vector<std::string>& rows) { setRows(std::make_shared<const platform::TextTable>(rows)); }
    void setRows(Rows rows);
    void clear() { setRows(std::make_shared<const platform::TextTable>()); }
    // -1 when there is no current row.
    int current() const { return current_; }
    void setCurrent(int row);
    std::function<void(int row, Canvas&, const Rect&, bool selected)> onDrawItem;
    // The mouse pointer came over a row (-1: over no row).
    std::function<void(int row)> onHover;
    void userHover(int row);
    // Paints one row through the owner's handler, as the form's event.
    void drawItem(int row, Canvas& canvas, const Rect& rect, bool selected);

protected:
    Rows rows_ = std::make_shared<const platform::TextTable>();
    int current_ = -1;
};

}  // namespace ui
