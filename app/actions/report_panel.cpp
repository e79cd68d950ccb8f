/*
 * Places the report's parts one below another at fixed positions: a centred, wrapping sentence, a
 * three-column grid and an OK button.
 */
#include "report_panel.h"

namespace tilvar {

TReportPanel::TReportPanel(ui::Form& form, ui::Rect bounds)
    : ui::Panel(form, nullptr, bounds),
      lbReport(form, this, {5, 5, 269, 30}, {}, ui::LabelStyle{.centered = true, .wordWrap = true}),
      sgReport(form, this, {5, 38, 269, 125}, {113, 217, 250}, 16),
      btReport(form, this, {103, 169, 75, 25}, "OK") {}

}  // namespace tilvar
