#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/settings.h"
#include "platform/file_store.h"
#include "platform/ui.h"

namespace tilvar {

// The settings file beside the program: INI text in Windows-1251, section
// and key names matched without regard to letter case. Every write goes to
// the file at once, replacing it whole.
class SettingsFile {
public:
    SettingsFile(platform::FileStore& store, ui::Dialogs& dialogs, std::string path);

    const std::string& path() const { return path_; }

    // A text value: blanks around it dropped, one pair of enclosing quotes
    // removed, at most 2047 characters; nothing when the key is absent.
    std::optional<std::string> readText(const std::string& section, const std::string& key) const;
    bool readBool(const std::string& section, const std::string& key, bool fallback) const;
    ui::Color readColor(const std::string& section, const std::string& key, ui::Color fallback) const;
    // Keys and values of a section in the order of the file.
    std::vector<std::pair<std::string, std::string>> readSection(const std::string& section) const;

    // Writes one key. When the file cannot be written, "Unable to write to
    // <path>" is shown, the old file stays whole, and false is returned. A
    // name or value that Windows-1251 cannot hold, or that would break the
    // line, cannot be written either: the file would not give it back.
    bool write(const std::string& section, const std::string& key, const std::string& value);

private:
    platform::FileStore& store_;
    ui::Dialogs& dialogs_;
    std::string path_;
};

// Every setting, in the order the program reads them at start-up.
Settings readSettings(const SettingsFile& file);
// The nine options of the setup dialog, in their order; stops at the first
// key that cannot be written.
bool writeOptions(SettingsFile& file, const Settings& settings);

}  // namespace tilvar
