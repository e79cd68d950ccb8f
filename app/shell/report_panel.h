#pragma once
#include <string>

#include "app/actions/action_texts.h"
#include "app/actions/report.h"
#include "platform/clipboard.h"
#include "platform/ui/button.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect.h"

namespace tilvar {

// What the last action changed: a sentence and one row per entry. While it
// is shown it has the keyboard: the cursor and page keys scroll the rows,
// Ctrl+C copies them.
class ReportPanel : public ui::Panel {
public:
    ReportPanel(ui::Form& form, ui::Rect bounds, platform::Clipboard& clipboard);

    ui::Label sentence;
    ui::Grid rows;
    ui::Button okButton;

    // The sentence for the action and the report's rows under the headings;
    // with no rows, one empty row. A last line names the run's undo record,
    // when `record` is not empty.
    void fill(const ActionTexts& action, const Report& report, const std::string& record);
    // Every row, the headings first, its cells joined by tabs, each row
    // ended by CR LF: what a spreadsheet pastes as a table.
    std::string rowsAsText() const;
    // The panel and what it holds, for a window of another size.
    void place(const ui::Rect& bounds);

private:
    platform::Clipboard& clipboard_;
};

}  // namespace tilvar
