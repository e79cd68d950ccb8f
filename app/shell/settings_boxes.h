#pragma once
#include <string>

#include "app/settings/settings_file.h"
#include "platform/ui/dialogs.h"

namespace tilvar {

// What the settings file could not do, told in the window's boxes: a file
// that cannot be read as an error, a key not written as a message.
class SettingsBoxes : public SettingsFailures {
public:
    explicit SettingsBoxes(ui::Dialogs& dialogs) : dialogs_(dialogs) {}
    void cannotRead(const std::string& why) override { dialogs_.error(why); }
    void cannotWrite(const std::string& text) override { dialogs_.message(text); }

private:
    ui::Dialogs& dialogs_;
};

}  // namespace tilvar
