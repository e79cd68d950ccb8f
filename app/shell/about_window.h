#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "app/shell/services.h"
#include "platform/date_time.h"
#include "platform/shell.h"
#include "platform/ui/button.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"

namespace tilvar {

// "Версия 1.6 от 24.08.2009 14:33:12": the major and minor product version
// and the build time in the user's short date and long time formats, the
// time left out at exactly midnight. What is unknown is left empty.
std::string versionLine(std::optional<std::uint32_t> productVersion, std::optional<platform::CivilTime> buildTime,
                        platform::DateTimeFormats& formats);

// The version line of the program in the file: its version resource and the
// build time its build wrote into it.
std::string versionLineOf(const std::optional<std::string>& executable, platform::DateTimeFormats& formats);

// The product, its version and build time, the maker and two links to the
// maker, on a gradient.
class AboutWindow : public ui::Form {
public:
    AboutWindow(const std::string& versionLine, platform::Shell& shell);

    ui::Panel background;
    ui::Label makerLabel;
    ui::Label productLabel;
    ui::Label versionLabel;
    ui::Label siteLink;
    ui::Label mailLink;
    ui::Button okButton;

private:
    void keyDown(ui::KeyEvent& event);

    platform::Shell& shell_;
};

// Shows the About window over the owner until it is closed.
void showAbout(ui::Form& owner, Services& services);

}  // namespace tilvar
