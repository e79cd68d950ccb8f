/*
 * Turns INI text into typed settings and writes single keys back. SettingsValues works on a
 * snapshot: its text passes through limited(), and numbers then through integerOf(), with the
 * caller's default standing in for what is absent or malformed. SettingsFile holds no copy of the
 * text, so each write reads the file again, changes one key and replaces the whole. readSettings
 * and writeOptions tie the key names to the fields of Settings and must agree on them.
 */
#include "settings_file.h"

#include <charconv>
#include <cstdint>

#include "platform/error.h"
#include "platform/text.h"

namespace tilvar {

namespace {

constexpr std::size_t kTextLimit = 2047;

// A UTF-8 text has at least as many bytes as characters.
std::string limited(std::string text) {
    // The byte count settles short texts without decoding. 2047 two-byte letters take 4094 bytes,
    // so they are decoded, counted and returned unchanged; a longer text is cut between
    // characters, never inside a UTF-8 sequence.
    if (text.size() <= kTextLimit) return text;
    std::u32string characters = platform::decodeUtf8(text);
    if (characters.size() <= kTextLimit) return text;
    characters.resize(kTextLimit);
    return platform::encodeUtf8(characters);
}

// Decimal, or hexadecimal after "0x" or "$"; nothing unless it fits 32 bits.
std::optional<std::uint32_t> integerOf(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    int base = 10;
    // from_chars does not accept a "0x" prefix itself, so it is removed here and the base set by
    // hand.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with("$")) {
        base = 16;
        text.remove_prefix(1);
    }
    // The 64-bit magnitude lets 4294967296 be parsed and then refused by the range check; a number
    // beyond 64 bits fails in from_chars.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || magnitude > UINT32_MAX ||
        (negative && magnitude > 0x80000000u))
        return std::nullopt;
    const auto value = static_cast<std::uint32_t>(magnitude);
    // Negatives wrap to 32 bits: "-1" becomes 4294967295.
    return negative ? 0u - value : value;
}

}  // namespace

std::optional<std::string> SettingsValues::readText(const std::string& section, const std::string& key) const {
    std::optional<std::string> text = text_.value(section, key);
    if (text) *text = limited(std::move(*text));
    return text;
}

bool SettingsValues::readBool(const std::string& section, const std::string& key, bool fallback) const {
    const std::optional<std::string> text = readText(section, key);
    const std::optional<std::uint32_t> value = text ? integerOf(*text) : std::nullopt;
    // A nonzero number is true, so "2" and "-1" both are; a word such as "yes" is no number and
    // gives the fallback, not false.
    return value ? *value != 0 : fallback;
}

SettingsColor SettingsValues::readColor(const std::string& section, const std::string& key,
                                       SettingsColor fallback) const {
    const std::optional<std::string> text = readText(section, key);
    return text ? integerOf(*text).value_or(fallback) : fallback;
}

std::vector<std::pair<std::string, std::string>> SettingsValues::readSection(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> entries = text_.section(section);
    for (auto& entry : entries) entry.second = limited(std::move(entry.second));
    return entries;
}

SettingsFile::SettingsFile(platform::FileStore& store, SettingsFailures& failures, std::string path)
    : store_(store), failures_(failures), path_(std::move(path)) {}

SettingsValues SettingsFile::read() const {
    return SettingsValues(platform::IniText(store_.read(path_).value_or(std::string())));
}

SettingsValues SettingsFile::readAtStartUp() const {
    try {
        return read();
    } catch (const platform::PlatformError& error) {
        failures_.cannotRead(error.what());
        return SettingsValues();
    }
}

bool SettingsFile::write(const std::string& section, const std::string& key, const std::string& value) {
    try {
        // Reading afresh keeps the other keys as they stand in the file now. A read failure jumps
        // to the catch before anything is replaced.
        platform::IniText text(store_.read(path_).value_or(std::string()));
        if (text.set(section, key, value)) {
            const std::unique_ptr<platform::Replacement> replacement = store_.replace(path_);
            replacement->write(text.bytes());
            // Commit comes last, so an exception while writing leaves the old file in place.
            replacement->commit();
            return true;
        }
    } catch (const platform::PlatformError&) {
        // Told below, in the same words as a value the file cannot hold.
    }
    failures_.cannotWrite("Unable to write to " + path_);
    return false;
}

Settings readSettings(const SettingsValues& values) {
    // Each field is passed as its own fallback, which keeps the defaults in Settings alone.
    Settings s;  // starts with every default
    s.rememberPasswords = values.readBool("Setup", "MemoPass", s.rememberPasswords);
    s.keepTitles = values.readBool("Setup", "NoName", s.keepTitles);
    s.keepPaths = values.readBool("Setup", "NoPath", s.keepPaths);
    s.deleteByTitle = values.readBool("Setup", "DelName", s.deleteByTitle);
    s.deleteByPath = values.readBool("Setup", "DelPath", s.deleteByPath);
    s.confirmDelete = values.readBool("Setup", "Prompt", s.confirmDelete);
    s.showReport = values.readBool("Setup", "Report", s.showReport);
    s.missingFolderColor = values.readColor("Options", "NoExists", s.missingFolderColor);
    s.unreachableColor = values.readColor("Options", "NoReg", s.unreachableColor);
    // Only an absent key gives the default; a text that is present is taken even when empty.
    s.listFolder = values.readText("Setup", "InitialDir").value_or(s.listFolder);
    s.listFileName = values.readText("Setup", "FileName").value_or(s.listFileName);
    s.updateAddress = values.readText("Options", "Update").value_or(s.updateAddress);
    return s;
}

bool writeOptions(SettingsFile& file, const Settings& settings) {
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    const std::pair<const char*, std::string> setup[] = {
        {"MemoPass", flag(settings.rememberPasswords)}, {"NoName", flag(settings.keepTitles)},   {"NoPath", flag(settings.keepPaths)},
        {"DelName", flag(settings.deleteByTitle)},   {"DelPath", flag(settings.deleteByPath)}, {"Prompt", flag(settings.confirmDelete)},
        {"Report", flag(settings.showReport)},
    };
    // Each key is a separate replacement of the file, so a failure at "DelName" leaves the three
    // keys before it already saved.
    for (const auto& [key, value] : setup)
        if (!file.write("Setup", key, value)) return false;
    // Colours go out in decimal, 255 as "255", which integerOf reads back to the same number.
    return file.write("Options", "NoExists", std::to_string(settings.missingFolderColor)) &&
           file.write("Options", "NoReg", std::to_string(settings.unreachableColor));
}

}  // namespace tilvar
