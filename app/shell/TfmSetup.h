#pragma once
#include "app/shell/settings.h"
#include "app/shell/settings_file.h"
#include "platform/ui.h"

namespace tilvar {

// The setup dialog: the seven options and the two colours. OK takes them
// into the settings and writes all nine keys; anything else changes nothing.
class TfmSetup : public ui::Form {
public:
    TfmSetup(Settings& settings, SettingsFile& file);

    ui::CheckBox cbMemoPass;
    ui::CheckBox cbNoName;
    ui::CheckBox cbNoPath;
    ui::CheckBox cbDelName;
    ui::CheckBox cbDelPath;
    ui::CheckBox cbPrompt;
    ui::CheckBox cbReport;
    ui::Label lbNoExists;
    ui::ColorBox cbNoExists;
    ui::Label lbNoReg;
    ui::ColorBox cbNoReg;
    ui::Button btOK;
    ui::Button btCancel;

    void FormCreate();
    void FormKeyDown(ui::KeyEvent& event);
    void btOKClick();
    void btCancelClick();

private:
    Settings& settings_;
    SettingsFile& file_;
};

}  // namespace tilvar
