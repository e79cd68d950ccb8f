#pragma once
#include <string>
#include <vector>

#include "platform/background.h"
#include "platform/file_tree.h"
#include "platform/http.h"
#include "platform/session.h"
#include "platform/ui/loop.h"
#include "platform/ui/toolkit.h"
#include "updater/update_steps.h"

namespace tilvar::updater {

// Everything the updater reaches outside itself; one composition root fills it.
struct Services {
    platform::FileTree& files;
    platform::Session& session;
    platform::VersionInfo& versions;
    platform::Http& http;
    platform::Background& background;
    ui::Loop& loop;
    ui::Toolkit& toolkit;
    std::string updaterPath;             // full path of the updater's own executable
    std::vector<std::string> arguments;  // the command line, without the program
    // Extraction and installation. Without one the pages stop on the
    // extraction page, where only Cancel leads on.
    UpdateInstaller* installer = nullptr;
    NewsDisplay* news = nullptr;
    // The folder the Windows Installer package recorded it installed Tilvar
    // in (HKLM\Software\Tilvar, InstallDir); empty without one.
    std::string packageFolder = {};
};

}  // namespace tilvar::updater
