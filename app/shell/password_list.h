#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/protection.h"
#include "platform/ui/button.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rich_text.h"

namespace tilvar {

// The hidden list of remembered passwords (Ctrl+Alt+Shift+F7): every
// account of the settings file's section with the password stored for it.
class PasswordList : public ui::Panel {
public:
    PasswordList(ui::Form& form, platform::DataProtection& protection, platform::Clipboard& clipboard);

    ui::Label heading;
    ui::RichText passwords;
    ui::Button closeButton;
    ui::Button copyButton;

    // Replaces the list with the section's names and stored values; a value
    // that does not unprotect here shows as no password.
    void fill(const std::vector<std::pair<std::string, std::string>>& stored);
    // Drops the passwords from the list once it is hidden.
    void clearList();

    void copyToClipboard();

private:
    platform::DataProtection& protection_;
    platform::Clipboard& clipboard_;
};

// "name password" lines joined by CR LF, the passwords starting in one
// column one place after the longest name (counted in characters).
std::string alignedPasswords(const std::vector<std::pair<std::string, std::string>>& namesAndPasswords);

// The text as a rich text document in Courier 8 pt with the Russian
// character set (204).
std::string russianRichText(std::string_view text);

}  // namespace tilvar
