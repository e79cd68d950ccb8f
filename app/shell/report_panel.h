#pragma once
#include "app/actions/action_texts.h"
#include "app/actions/report.h"
#include "platform/ui/button.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect.h"

namespace tilvar {

// What the last action changed: a sentence and one row per entry.
class ReportPanel : public ui::Panel {
public:
    ReportPanel(ui::Form& form, ui::Rect bounds);

    ui::Label sentence;
    ui::Grid rows;
    ui::Button okButton;

    // The sentence for the action and the report's rows under the headings;
    // with no rows, one empty row.
    void fill(const ActionTexts& action, const Report& report);
};

}  // namespace tilvar
