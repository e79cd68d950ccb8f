/*
 * Holds a grid's cell texts and tells the peer when they change.
 */
#include "platform/ui/grid.h"

#include <algorithm>

namespace ui {

Grid::Grid(Form& form, Panel* parent, Rect bounds, std::vector<int> columnWidths, int rowHeight)
    : Control(form, parent, bounds),
      columnWidths(std::move(columnWidths)),
      rowHeight(rowHeight) {}

void Grid::setRowCount(int rows) {
    // Going from 3 to 5 rows keeps the first three and adds two blank ones; a negative count gives
    // none.
    cells_.resize(static_cast<std::size_t>(std::max(rows, 0)),
                  std::vector<std::string>(columnWidths.size()));
    notify(Aspect::Cells);
}

void Grid::setCell(int row, int column, std::string text) {
    cells_.at(row).at(column) = std::move(text);
    notify(Aspect::Cells, row);
}

}  // namespace ui
