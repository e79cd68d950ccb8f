#pragma once
#include <string>

#include "platform/ui/color.h"

namespace tilvar {

// The program's options, one field per key of the settings file.
struct Settings {
    bool rememberPasswords = true;
    bool keepTitles = false;
    bool keepPaths = false;
    bool deleteByTitle = false;
    bool deleteByPath = false;
    bool confirmDelete = false;
    bool showReport = true;
    ui::Color missingFolderColor = 255;
    ui::Color unreachableColor = 255;
    std::string listFolder;
    std::string listFileName = "Bases.ib";
    std::string updateAddress = TILVAR_UPDATE_URL;
};

}  // namespace tilvar
