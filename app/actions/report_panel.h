#pragma once
#include "platform/ui.h"

namespace tilvar {

// What the last action changed: a sentence and one row per entry.
class TReportPanel : public ui::Panel {
public:
    TReportPanel(ui::Form& form, ui::Rect bounds);

    ui::Label lbReport;
    ui::Grid sgReport;
    ui::Button btReport;
};

}  // namespace tilvar
