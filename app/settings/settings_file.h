#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/settings.h"
#include "platform/file_store.h"
#include "platform/ini_text.h"

namespace tilvar {

// The values of the settings file as it stood when it was read.
class SettingsValues {
public:
    explicit SettingsValues(platform::IniText text = platform::IniText()) : text_(std::move(text)) {}

    // A text value: blanks around it dropped, one pair of enclosing quotes
    // removed, at most 2047 characters; nothing when the key is absent.
    std::optional<std::string> readText(const std::string& section, const std::string& key) const;
    bool readBool(const std::string& section, const std::string& key, bool fallback) const;
    SettingsColor readColor(const std::string& section, const std::string& key, SettingsColor fallback) const;
    // Keys and values of a section in the order of the file.
    std::vector<std::pair<std::string, std::string>> readSection(const std::string& section) const;

private:
    platform::IniText text_;
};

// Told what the settings file could not do: the window shows it in a box,
// the command line on standard error.
class SettingsFailures {
public:
    virtual ~SettingsFailures() = default;
    // At start-up the file was there but could not be read, in the
    // platform's words; every setting keeps its default.
    virtual void cannotRead(const std::string& why) = 0;
    // "Unable to write to <path>": a key was not written.
    virtual void cannotWrite(const std::string& text) = 0;
};

// The settings file beside the program: INI text, section and key names
// matched without regard to letter case, in Windows-1251 unless it starts
// with a UTF-8 or UTF-16 mark. Every write goes to the file at once,
// replacing it whole, in the file's own encoding.
class SettingsFile {
public:
    SettingsFile(platform::FileStore& store, SettingsFailures& failures, std::string path);

    const std::string& path() const { return path_; }

    // The file as it stands now; a missing file has no keys. Throws
    // PlatformError when the file is there but cannot be read.
    SettingsValues read() const;
    // The same at start-up, where a file that cannot be read is told once
    // as cannotRead, and every setting keeps its default.
    SettingsValues readAtStartUp() const;

    // Writes one key. When the file cannot be written, "Unable to write to
    // <path>" is told as cannotWrite, the old file stays whole, and false is returned. A
    // file that cannot be read is not written either: its keys would be
    // lost. Nor is a name or value that would not read back as it was: a
    // character the file's encoding lacks, or a break inside the line.
    bool write(const std::string& section, const std::string& key, const std::string& value);

private:
    platform::FileStore& store_;
    SettingsFailures& failures_;
    std::string path_;
};

// Every setting, in the order the program reads them at start-up.
Settings readSettings(const SettingsValues& values);
// The nine options of the setup dialog, in their order; stops at the first
// key that cannot be written.
bool writeOptions(SettingsFile& file, const Settings& settings);

}  // namespace tilvar
