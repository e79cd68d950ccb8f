#pragma once
#include <string>

#include "app/shell/services.h"
#include "platform/file_store.h"
#include "platform/ui/button.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "platform/ui/panel.h"
#include "platform/ui/rich_text.h"

namespace tilvar {

// The help file of a program: its own path with the extension ".rtf".
std::string helpFilePath(const std::string& executablePath);

// The help text, read from its rich-text file, its first six lines marked as
// the heading; where the file cannot be read, a red line that names it.
class HelpWindow : public ui::Form {
public:
    HelpWindow(const std::string& helpFile, platform::FileStore& files);

    ui::RichText helpText;
    ui::Panel buttonStrip;
    ui::Button okButton;

private:
    void layOut(int width, int height);
    void keyDown(ui::KeyEvent& event);
};

// Shows the program's help over the owner until it is closed.
void showHelp(ui::Form& owner, Services& services);

}  // namespace tilvar
