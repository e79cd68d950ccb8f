#include "report_panel.h"

#include <algorithm>

namespace tilvar {

ReportPanel::ReportPanel(ui::Form& form, ui::Rect bounds)
    : ui::Panel(form, nullptr, bounds),
      sentence(form, this, {5, 5, 269, 30}, {}, ui::LabelStyle{.centered = true, .wordWrap = true}),
      rows(form, this, {5, 38, 269, 125}, {113, 217, 250}, 16),
      okButton(form, this, {103, 169, 75, 25}, "OK") {
    okButton.onClick = [this] { hide(); };
    rows.setRowCount(1);
    rows.setCell(0, 0, "Пользователи");
    rows.setCell(0, 1, "Названия информационных баз");
    rows.setCell(0, 2, "Пути информационных баз");
}

void ReportPanel::fill(const ActionTexts& action, const Report& report) {
    const std::size_t done = doneCount(report);
    sentence.setText(done == 0 ? std::string(action.nothingText) : reportSentence(action.donePrefix, done));
    rows.setRowCount(1);
    rows.setRowCount(1 + static_cast<int>(std::max<std::size_t>(report.size(), 1)));
    for (std::size_t i = 0; i < report.size(); ++i) {
        const ReportRow& entry = report[i];
        const int row = static_cast<int>(i) + 1;
        const std::string note = entry.outcome == RowOutcome::Skipped ? "пропущена: " + entry.note : entry.note;
        rows.setCell(row, 0, entry.account);
        rows.setCell(row, 1, entry.title);
        rows.setCell(row, 2, note.empty() ? entry.path : entry.path + " (" + note + ")");
    }
}

}  // namespace tilvar
