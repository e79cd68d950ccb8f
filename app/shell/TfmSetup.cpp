/*
 * Shows the program's options in a modal form and takes them over on OK. The constructor lays out
 * the controls from the row constants and ends with FormCreate, which copies the settings into
 * them. Edits stay in the controls until btOKClick copies them back and has them written;
 * btCancelClick just closes, so the settings stay as they were.
 */
#include "TfmSetup.h"

namespace tilvar {

namespace {

constexpr int kRow = 24;          // from one check box to the next
constexpr int kWidth = 441;       // of a check box, and of the whole dialog
// The colours start below the seven check boxes, at 168; the buttons follow at 168 + 48 + 8 = 224.
// Another check box needs a larger factor here.
constexpr int kColorTop = 7 * kRow;
constexpr int kButtonsTop = kColorTop + 2 * kRow + 8;
constexpr int kButtonWidth = 75, kButtonHeight = 25, kButtonGap = 8;

ui::Rect checkRow(int index) { return {0, index * kRow, kWidth, 17}; }
// The label sits 4 lower than its colour box, so its 13-high text is centred against the 21-high
// box.
ui::Rect colorLabel(int index) { return {0, kColorTop + index * kRow + 4, 305, 13}; }
ui::Rect colorBox(int index) { return {kWidth - 73, kColorTop + index * kRow, 73, 21}; }

}  // namespace

// The form keeps references to the settings and the file, so both must outlive it.
TfmSetup::TfmSetup(Settings& settings, SettingsFile& file)
    : ui::Form("Настройка", kWidth, kButtonsTop + kButtonHeight, ui::FormStyle{true, 10}),
      cbMemoPass(*this, nullptr, checkRow(0), "Сохранять пароли пользователей системы в файле настройки утилиты"),
      cbNoName(*this, nullptr, checkRow(1), "Не изменять названия информационных баз при восстановлении и передаче"),
      cbNoPath(*this, nullptr, checkRow(2), "Не изменять пути информационных баз при восстановлении и передаче"),
      cbDelName(*this, nullptr, checkRow(3), "Удалять сведения об информационных базах и по совпадению только названий"),
      cbDelPath(*this, nullptr, checkRow(4), "Удалять сведения об информационных базах и по совпадению только путей"),
      cbPrompt(*this, nullptr, checkRow(5), "Выдавать предупреждение перед удалением сведений о ИБ"),
      cbReport(*this, nullptr, checkRow(6), "Выдавать отчет после выполнения одного из действий"),
      lbNoExists(*this, nullptr, colorLabel(0), "Цвет текста для несуществующей информационной базы"),
      cbNoExists(*this, nullptr, colorBox(0)),
      lbNoReg(*this, nullptr, colorLabel(1), "Цвет текста для недоступного пользователя системы"),
      cbNoReg(*this, nullptr, colorBox(1)),
      btOK(*this, nullptr, {kWidth - 2 * kButtonWidth - kButtonGap, kButtonsTop, kButtonWidth, kButtonHeight}, "ОК"),
      btCancel(*this, nullptr, {kWidth - kButtonWidth, kButtonsTop, kButtonWidth, kButtonHeight}, "Отмена"),
      settings_(settings),
      file_(file) {
    cbNoExists.setHint("Цвет текста для несуществующнй информационной базы");
    onKeyDown = [this](ui::KeyEvent& event) { FormKeyDown(event); };
    btOK.onClick = [this] { btOKClick(); };
    btCancel.onClick = [this] { btCancelClick(); };
    // Called last, as it needs the controls built and settings_ bound.
    FormCreate();
}

void TfmSetup::FormCreate() {
    cbMemoPass.setChecked(settings_.MemoPass);
    cbNoName.setChecked(settings_.NoName);
    cbNoPath.setChecked(settings_.NoPath);
    cbDelName.setChecked(settings_.DelName);
    cbDelPath.setChecked(settings_.DelPath);
    cbPrompt.setChecked(settings_.Prompt);
    cbReport.setChecked(settings_.Report);
    cbNoExists.setColor(settings_.NoExists);
    cbNoReg.setColor(settings_.NoReg);
    cbMemoPass.setFocus();
}

// Enter means OK wherever the focus is, except on the Cancel button, where it cancels.
void TfmSetup::FormKeyDown(ui::KeyEvent& event) {
    if (event.key == ui::key::Escape) {
        event.consumed = true;
        btCancelClick();
    } else if (event.key == ui::key::Enter) {
        event.consumed = true;
        if (btCancel.focused())
            btCancelClick();
        else
            btOKClick();
    }
}

// settings_ is the caller's own object, so the new values count from here on, before the file is
// written. A field added to the dialog must be copied both here and in FormCreate.
void TfmSetup::btOKClick() {
    settings_.MemoPass = cbMemoPass.checked();
    settings_.NoName = cbNoName.checked();
    settings_.NoPath = cbNoPath.checked();
    settings_.DelName = cbDelName.checked();
    settings_.DelPath = cbDelPath.checked();
    settings_.Prompt = cbPrompt.checked();
    settings_.Report = cbReport.checked();
    settings_.NoExists = cbNoExists.color();
    settings_.NoReg = cbNoReg.color();
    // A failed write has told the user; the values stay in effect for this run.
    WriteOptions(file_, settings_);
    close();
}

void TfmSetup::btCancelClick() { close(); }

}  // namespace tilvar
