/*
 * Lets the user edit the options without touching them until the end: the constructor fills the
 * controls from the shared settings, and the edits stay in the controls until confirm() copies
 * them back and has them written. Buttons and keys both lead to confirm() or cancel(), and either
 * one closes the dialog. The settings and the file are held by reference, so both must outlive it.
 */
#include "setup_dialog.h"

namespace tilvar {

namespace {

constexpr int kRow = 24;          // from one check box to the next
constexpr int kWidth = 441;       // of a check box, and of the whole dialog
// The colour rows start where an eighth check box would stand: 7 * 24 = 168, while the last one,
// index 6, ends at 144 + 17 = 161. One more option needs this 7 raised, or its box lands on the
// first colour row.
constexpr int kColorTop = 7 * kRow;
constexpr int kButtonsTop = kColorTop + 2 * kRow + 8;
constexpr int kButtonWidth = 75, kButtonHeight = 25, kButtonGap = 8;

ui::Rect checkRow(int index) { return {0, index * kRow, kWidth, 17}; }
// Starts 4 pixels below the top of its colour box, which centres the 13 pixel label on the 21
// pixel box: 4 + 13 + 4 = 21.
ui::Rect colorLabel(int index) { return {0, kColorTop + index * kRow + 4, 305, 13}; }
ui::Rect colorBox(int index) { return {kWidth - 73, kColorTop + index * kRow, 73, 21}; }

}  // namespace

// The buttons are placed from the right edge: Cancel at 441 - 75 = 366, OK at 441 - 150 - 8 = 283.
// The handlers capture this, so the dialog must stay at its address while they can be called.
SetupDialog::SetupDialog(Settings& settings, SettingsFile& file)
    : ui::Form("Настройка", kWidth, kButtonsTop + kButtonHeight, ui::FormStyle{true, 10}),
      rememberPasswordsBox(*this, nullptr, checkRow(0), "Сохранять пароли пользователей системы в файле настройки утилиты"),
      keepTitlesBox(*this, nullptr, checkRow(1), "Не изменять названия информационных баз при восстановлении и передаче"),
      keepPathsBox(*this, nullptr, checkRow(2), "Не изменять пути информационных баз при восстановлении и передаче"),
      deleteByTitleBox(*this, nullptr, checkRow(3), "Удалять сведения об информационных базах и по совпадению только названий"),
      deleteByPathBox(*this, nullptr, checkRow(4), "Удалять сведения об информационных базах и по совпадению только путей"),
      confirmDeleteBox(*this, nullptr, checkRow(5), "Выдавать предупреждение перед удалением сведений о ИБ"),
      showReportBox(*this, nullptr, checkRow(6), "Выдавать отчет после выполнения одного из действий"),
      missingFolderCaption(*this, nullptr, colorLabel(0), "Цвет текста для несуществующей информационной базы"),
      missingFolderColorBox(*this, nullptr, colorBox(0)),
      unreachableCaption(*this, nullptr, colorLabel(1), "Цвет текста для недоступного пользователя системы"),
      unreachableColorBox(*this, nullptr, colorBox(1)),
      okButton(*this, nullptr, {kWidth - 2 * kButtonWidth - kButtonGap, kButtonsTop, kButtonWidth, kButtonHeight}, "ОК"),
      cancelButton(*this, nullptr, {kWidth - kButtonWidth, kButtonsTop, kButtonWidth, kButtonHeight}, "Отмена"),
      settings_(settings),
      file_(file) {
    missingFolderColorBox.setHint("Цвет текста для несуществующнй информационной базы");
    onKeyDown = [this](ui::KeyEvent& event) { keyDown(event); };
    okButton.onClick = [this] { confirm(); };
    cancelButton.onClick = [this] { cancel(); };
    load();
}

void SetupDialog::load() {
    rememberPasswordsBox.setChecked(settings_.rememberPasswords);
    keepTitlesBox.setChecked(settings_.keepTitles);
    keepPathsBox.setChecked(settings_.keepPaths);
    deleteByTitleBox.setChecked(settings_.deleteByTitle);
    deleteByPathBox.setChecked(settings_.deleteByPath);
    confirmDeleteBox.setChecked(settings_.confirmDelete);
    showReportBox.setChecked(settings_.showReport);
    missingFolderColorBox.setColor(settings_.missingFolderColor);
    unreachableColorBox.setColor(settings_.unreachableColor);
    rememberPasswordsBox.setFocus();
}

void SetupDialog::keyDown(ui::KeyEvent& event) {
    if (event.key == ui::key::Escape) {
        event.consumed = true;
        cancel();
    } else if (event.key == ui::key::Enter) {
        event.consumed = true;
        // With Cancel focused, Enter has to act as that button; from anywhere else it confirms.
        if (cancelButton.focused())
            cancel();
        else
            confirm();
    }
}

// An option needs a line both here and in load(): left out here, its edit is lost; left out there,
// confirming stores the control's initial state over the setting.
void SetupDialog::confirm() {
    settings_.rememberPasswords = rememberPasswordsBox.checked();
    settings_.keepTitles = keepTitlesBox.checked();
    settings_.keepPaths = keepPathsBox.checked();
    settings_.deleteByTitle = deleteByTitleBox.checked();
    settings_.deleteByPath = deleteByPathBox.checked();
    settings_.confirmDelete = confirmDeleteBox.checked();
    settings_.showReport = showReportBox.checked();
    settings_.missingFolderColor = missingFolderColorBox.color();
    settings_.unreachableColor = unreachableColorBox.color();
    // A failed write has told the user; the values stay in effect for this run.
    writeOptions(file_, settings_);
    close();
}

void SetupDialog::cancel() { close(); }

}  // namespace tilvar
