#pragma once
#include <string>

#include "platform/ui.h"

namespace tilvar {

// The program's options, one field per key of the settings file.
struct Settings {
    bool MemoPass = true;
    bool NoName = false;
    bool NoPath = false;
    bool DelName = false;
    bool DelPath = false;
    bool Prompt = false;
    bool Report = true;
    ui::Color NoExists = 255;
    ui::Color NoReg = 255;
    std::string InitialDir;
    std::string FileName = "Bases.ib";
    std::string Update = TILVAR_UPDATE_URL;
};

}  // namespace tilvar
