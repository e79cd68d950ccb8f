#include "report_panel.h"

#include <algorithm>

#include "app/actions/undo.h"

namespace tilvar {

namespace {

constexpr int kInset = 5;
constexpr int kSentenceHeight = 30;
constexpr int kButtonWidth = 75, kButtonHeight = 25;

}  // namespace

ReportPanel::ReportPanel(ui::Form& form, ui::Rect bounds, platform::Clipboard& clipboard)
    : ui::Panel(form, nullptr, bounds),
      sentence(form, this, {}, {}, ui::LabelStyle{.centered = true, .wordWrap = true}),
      rows(form, this, {}, {113, 217, 250}, 16),
      okButton(form, this, {}, "OK"),
      clipboard_(clipboard) {
    place(bounds);
    okButton.onClick = [this] { hide(); };
    rows.onKeyDown = [this](ui::KeyEvent& event) {
        if (event.key != 'C' || !event.ctrl || event.alt || event.shift) return;
        event.consumed = true;
        clipboard_.putText({}, rowsAsText());
    };
    rows.setRowCount(1);
    rows.setCell(0, 0, "Пользователи");
    rows.setCell(0, 1, "Названия информационных баз");
    rows.setCell(0, 2, "Пути информационных баз");
}

void ReportPanel::place(const ui::Rect& bounds) {
    setBounds(bounds);
    const int inner = bounds.width - 2 * kInset - 2;  // inside the panel's frame
    sentence.setBounds({kInset, kInset, inner, kSentenceHeight});
    const int buttonTop = bounds.height - kButtonHeight - 7;
    const int rowsTop = kInset + kSentenceHeight + 3;
    rows.setBounds({kInset, rowsTop, inner, buttonTop - 6 - rowsTop});
    okButton.setBounds({(bounds.width - kButtonWidth + 1) / 2, buttonTop, kButtonWidth, kButtonHeight});
}

void ReportPanel::fill(const ActionTexts& action, const Report& report, const std::string& record) {
    const std::size_t done = doneCount(report);
    sentence.setText(done == 0 ? std::string(action.nothingText) : reportSentence(action.donePrefix, done));
    rows.setRowCount(1);
    const std::size_t lines = report.size() + (record.empty() ? 0 : 1);
    rows.setRowCount(1 + static_cast<int>(std::max<std::size_t>(lines, 1)));
    for (std::size_t i = 0; i < report.size(); ++i) {
        const ReportRow& entry = report[i];
        const int row = static_cast<int>(i) + 1;
        const std::string note = entry.outcome == RowOutcome::Skipped ? "пропущена: " + entry.note : entry.note;
        rows.setCell(row, 0, entry.account);
        rows.setCell(row, 1, entry.title);
        rows.setCell(row, 2, note.empty() ? entry.path : entry.path + " (" + note + ")");
    }
    if (!record.empty()) rows.setCell(static_cast<int>(lines), 2, undoRecordLine(record));
}

std::string ReportPanel::rowsAsText() const {
    std::string text;
    for (int row = 0; row < rows.rowCount(); ++row) {
        for (int column = 0; column < static_cast<int>(rows.columnWidths.size()); ++column)
            text += (column > 0 ? "\t" : "") + rows.cell(row, column);
        text += "\r\n";
    }
    return text;
}

}  // namespace tilvar
