#pragma once
#include "app/settings/settings.h"
#include "app/settings/settings_file.h"
#include "platform/ui/button.h"
#include "platform/ui/color_box.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "platform/ui/label.h"

namespace tilvar {

// The setup dialog: the seven options and the two colours. OK takes them
// into the settings and writes all nine keys; anything else changes nothing.
class SetupDialog : public ui::Form {
public:
    SetupDialog(Settings& settings, SettingsFile& file);

    ui::CheckBox rememberPasswordsBox;
    ui::CheckBox keepTitlesBox;
    ui::CheckBox keepPathsBox;
    ui::CheckBox deleteByTitleBox;
    ui::CheckBox deleteByPathBox;
    ui::CheckBox confirmDeleteBox;
    ui::CheckBox showReportBox;
    ui::Label missingFolderCaption;
    ui::ColorBox missingFolderColorBox;
    ui::Label unreachableCaption;
    ui::ColorBox unreachableColorBox;
    ui::Button okButton;
    ui::Button cancelButton;

    void load();
    void keyDown(ui::KeyEvent& event);
    void confirm();
    void cancel();

private:
    Settings& settings_;
    SettingsFile& file_;
};

}  // namespace tilvar
