/*
 * Text grid whose columns are fixed at construction while its rows can grow and shrink.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class Grid : public Control {
public:
    Grid(Form& form, Panel* parent, Rect bounds, std::vector<int> columnWidths, int rowHeight);
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
    // Constant because each row is created with one text per column.
    const std::vector<int> columnWidths;
    const int rowHeight;
    int rowCount() const { return static_cast<int>(cells_.size()); }
    void setRowCount(int rows);
    // A bad row or column, negative ones included, throws std::out_of_range.
    const std::string& cell(int row, int column) const { return cells_.at(row).at(column); }
    void setCell(int row, int column, std::string text);

private:
    std::vector<std::vector<std::string>> cells_;
};

}  // namespace ui
