#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/list.h"

namespace ui {

// A list with a tick box on every row.
class CheckList : public ListControl {
public:
    CheckList(Form& form, Panel* parent, Rect bounds, int rowHeight)
        : ListControl(form, parent, bounds), rowHeight(rowHeight) {}
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
    const int rowHeight;

    bool checked(int row) const { return checks_.at(row) != 0; }
    void setChecked(int row, bool checked);
    void setRows(const std::vector<std::string>& rows) { setRows(std::make_shared<const platform::TextTable>(rows)); }
    void setRows(Rows rows);
    void clear() { setRows(Rows()); }
    int checkedCount() const;

    // The user moved the cursor (mouse or cursor keys): onClick follows.
    void userSelect(int row);
    // The user clicked a tick box or pressed Space: the row becomes the
    // current one before onClickCheck runs, as a click selects the row.
    void userToggle(int row);
    std::function<void()> onClickCheck;

private:
    std::vector<char> checks_;
};

}  // namespace ui
