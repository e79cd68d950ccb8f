#pragma once
#include <string>

namespace ui {

// State of the save and open dialogs, kept for the whole run.
struct FileDialogState {
    std::string initialDir;
    std::string fileName;
    std::string filter;      // "*.ib|*.ib"
    std::string defaultExt;  // without the dot
    bool fileMustExist = true;  // open dialogs: refuse a name typed that names no file
};

// Boxes and common dialogs, all captioned with the application's title.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void message(const std::string& text) = 0;   // OK only
    virtual bool question(const std::string& text) = 0;  // Yes / No; true for Yes
    virtual void error(const std::string& text) = 0;     // the platform's error box
    // The chosen file's full path, or empty when cancelled; the state keeps
    // the last chosen name.
    virtual std::string saveFile(FileDialogState& state) = 0;
    virtual std::string openFile(FileDialogState& state) = 0;
    // The system's folder browser over the computer's drives, file-system
    // folders only, with the prompt above the tree; it starts at `start`,
    // or at the root of the current drive when that is empty. The chosen
    // folder without a trailing backslash unless it is a drive's root
    // ("C:\Bases", "D:\"), or empty when cancelled.
    virtual std::string chooseFolder(const std::string& prompt, const std::string& start) = 0;
};

}  // namespace ui
