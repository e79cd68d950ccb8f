#pragma once
#include <cstdint>
#include <string>

namespace tilvar {

// A colour as the settings file keeps it: red in the lowest byte, then
// green and blue, as Windows stores colours.
using SettingsColor = std::uint32_t;

// The program's options, one field per key of the settings file.
struct Settings {
    bool rememberPasswords = true;
    bool keepTitles = false;
    bool keepPaths = false;
    bool deleteByTitle = false;
    bool deleteByPath = false;
    bool confirmDelete = false;
    bool showReport = true;
    SettingsColor missingFolderColor = 255;
    SettingsColor unreachableColor = 255;
    std::string listFolder;
    std::string listFileName = "Bases.ib";
    std::string updateAddress = TILVAR_UPDATE_URL;
};

}  // namespace tilvar
