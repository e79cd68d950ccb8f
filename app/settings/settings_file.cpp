#include "settings_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "platform/error.h"
#include "platform/text.h"

namespace tilvar {

namespace {

constexpr std::size_t kTextLimit = 2047;
constexpr const char* kBreak = "\r\n";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Upper case of the letters Windows-1251 holds, Latin and Cyrillic; the
// file compares its names in that code page.
char32_t upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    if (c == 0x0491) return 0x0490;
    return c;
}

bool sameName(std::string_view inFile, const std::string& wanted) {
    return std::ranges::equal(platform::decodeUtf8(platform::fromCp1251(inFile)), platform::decodeUtf8(wanted), {},
                              upper, upper);
}

struct Key {
    std::string_view name;
    std::string_view value;     // as it stands after "=", up to the line break
    std::size_t valueBegin = 0;
};

struct Section {
    std::string_view name;
    std::vector<Key> keys;
    std::size_t end = 0;        // just after its last line that is not blank
    bool endsInBreak = true;    // false when that line is the file's last and has no break
};

// The sections of the file as views into its bytes. Lines before the first
// section, lines without "=" and lines starting with ";" are no keys.
std::vector<Section> parse(std::string_view bytes) {
    std::vector<Section> sections;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        const std::size_t feed = bytes.find('\n', begin);
        const std::size_t next = feed == std::string_view::npos ? bytes.size() : feed + 1;
        const std::string_view raw = bytes.substr(begin, (feed == std::string_view::npos ? bytes.size() : feed) - begin);
        const std::string_view line = trimmed(raw);
        if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
            sections.push_back({trimmed(line.substr(1, line.find(']') - 1)), {}, next, feed != std::string_view::npos});
        } else if (!sections.empty() && !line.empty()) {
            Section& section = sections.back();
            const std::size_t equals = raw.find('=');
            const std::string_view name = trimmed(raw.substr(0, equals));
            if (equals != std::string_view::npos && !name.empty() && name.front() != ';')
                section.keys.push_back({name, raw.substr(equals + 1), begin + equals + 1});
            section.end = next;
            section.endsInBreak = feed != std::string_view::npos;
        }
        begin = next;
    }
    return sections;
}

// As the platform's profile API does, only the first section of a name counts.
const Section* findSection(const std::vector<Section>& sections, const std::string& name) {
    const auto found = std::ranges::find_if(sections, [&](const Section& s) { return sameName(s.name, name); });
    return found == sections.end() ? nullptr : &*found;
}

const Key* findKey(const Section& section, const std::string& name) {
    const auto found = std::ranges::find_if(section.keys, [&](const Key& k) { return sameName(k.name, name); });
    return found == section.keys.end() ? nullptr : &*found;
}

std::string textOf(std::string_view raw) {
    std::string_view value = trimmed(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return platform::fromCp1251(value.substr(0, kTextLimit));
}

// Decimal, or hexadecimal after "0x" or "$"; nothing unless it fits 32 bits.
std::optional<std::uint32_t> integerOf(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with("$")) {
        base = 16;
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || magnitude > UINT32_MAX ||
        (negative && magnitude > 0x80000000u))
        return std::nullopt;
    const auto value = static_cast<std::uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

// Names and values in the file's code page, or nothing when one cannot be
// written there: a character Windows-1251 lacks, or a break inside a line.
struct EncodedEntry {
    std::string section, key, value;
};

std::optional<EncodedEntry> encode(const std::string& section, const std::string& key, const std::string& value) {
    auto s = platform::toCp1251(section), k = platform::toCp1251(key), v = platform::toCp1251(value);
    if (!s || !k || !v) return std::nullopt;
    const auto holdsBreak = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    if (holdsBreak(*s) || holdsBreak(*k) || holdsBreak(*v) || s->find(']') != std::string::npos ||
        k->find('=') != std::string::npos || trimmed(*k) != *k || k->empty() || k->front() == ';')
        return std::nullopt;
    return EncodedEntry{std::move(*s), std::move(*k), std::move(*v)};
}

// The file's bytes with the key set to the value; everything else stays
// as it stands.
std::string withEntry(std::string bytes, const EncodedEntry& entry) {
    const std::vector<Section> sections = parse(bytes);
    const Section* section = findSection(sections, platform::fromCp1251(entry.section));
    if (!section) {
        if (!bytes.empty() && bytes.back() != '\n') bytes += kBreak;
        return bytes + "[" + entry.section + "]" + kBreak + entry.key + "=" + entry.value + kBreak;
    }
    if (const Key* key = findKey(*section, platform::fromCp1251(entry.key))) {
        const std::size_t valueEnd = key->valueBegin + key->value.size() - (key->value.ends_with('\r') ? 1 : 0);
        return bytes.replace(key->valueBegin, valueEnd - key->valueBegin, entry.value);
    }
    const std::string line = (section->endsInBreak ? "" : kBreak) + entry.key + "=" + entry.value + kBreak;
    return bytes.insert(section->end, line);
}

}  // namespace

SettingsFile::SettingsFile(platform::FileStore& store, ui::Dialogs& dialogs, std::string path)
    : store_(store), dialogs_(dialogs), path_(std::move(path)) {}

std::optional<std::string> SettingsFile::readText(const std::string& section, const std::string& key) const {
    const std::optional<std::string> bytes = store_.read(path_);
    if (!bytes) return std::nullopt;
    const std::vector<Section> sections = parse(*bytes);
    const Section* found = findSection(sections, section);
    const Key* entry = found ? findKey(*found, key) : nullptr;
    if (!entry) return std::nullopt;
    return textOf(entry->value);
}

bool SettingsFile::readBool(const std::string& section, const std::string& key, bool fallback) const {
    const std::optional<std::string> text = readText(section, key);
    const std::optional<std::uint32_t> value = text ? integerOf(*text) : std::nullopt;
    return value ? *value != 0 : fallback;
}

ui::Color SettingsFile::readColor(const std::string& section, const std::string& key, ui::Color fallback) const {
    const std::optional<std::string> text = readText(section, key);
    return text ? integerOf(*text).value_or(fallback) : fallback;
}

std::vector<std::pair<std::string, std::string>> SettingsFile::readSection(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    const std::optional<std::string> bytes = store_.read(path_);
    if (!bytes) return entries;
    const std::vector<Section> sections = parse(*bytes);
    const Section* found = findSection(sections, section);
    if (!found) return entries;
    // A name given twice means its first value, as when read alone.
    for (const Key& key : found->keys)
        if (findKey(*found, platform::fromCp1251(key.name)) == &key)
            entries.emplace_back(platform::fromCp1251(key.name), textOf(key.value));
    return entries;
}

bool SettingsFile::write(const std::string& section, const std::string& key, const std::string& value) {
    if (const std::optional<EncodedEntry> entry = encode(section, key, value)) {
        try {
            const std::string bytes = withEntry(store_.read(path_).value_or(std::string()), *entry);
            const std::unique_ptr<platform::Replacement> replacement = store_.replace(path_);
            replacement->write(bytes);
            replacement->commit();
            return true;
        } catch (const platform::PlatformError&) {
            // Told below, in the same words as a value the file cannot hold.
        }
    }
    dialogs_.message("Unable to write to " + path_);
    return false;
}

Settings readSettings(const SettingsFile& file) {
    Settings s;  // starts with every default
    s.rememberPasswords = file.readBool("Setup", "MemoPass", s.rememberPasswords);
    s.keepTitles = file.readBool("Setup", "NoName", s.keepTitles);
    s.keepPaths = file.readBool("Setup", "NoPath", s.keepPaths);
    s.deleteByTitle = file.readBool("Setup", "DelName", s.deleteByTitle);
    s.deleteByPath = file.readBool("Setup", "DelPath", s.deleteByPath);
    s.confirmDelete = file.readBool("Setup", "Prompt", s.confirmDelete);
    s.showReport = file.readBool("Setup", "Report", s.showReport);
    s.missingFolderColor = file.readColor("Options", "NoExists", s.missingFolderColor);
    s.unreachableColor = file.readColor("Options", "NoReg", s.unreachableColor);
    s.listFolder = file.readText("Setup", "InitialDir").value_or(s.listFolder);
    s.listFileName = file.readText("Setup", "FileName").value_or(s.listFileName);
    s.updateAddress = file.readText("Options", "Update").value_or(s.updateAddress);
    return s;
}

bool writeOptions(SettingsFile& file, const Settings& settings) {
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    const std::pair<const char*, std::string> setup[] = {
        {"MemoPass", flag(settings.rememberPasswords)}, {"NoName", flag(settings.keepTitles)},   {"NoPath", flag(settings.keepPaths)},
        {"DelName", flag(settings.deleteByTitle)},   {"DelPath", flag(settings.deleteByPath)}, {"Prompt", flag(settings.confirmDelete)},
        {"Report", flag(settings.showReport)},
    };
    for (const auto& [key, value] : setup)
        if (!file.write("Setup", key, value)) return false;
    return file.write("Options", "NoExists", std::to_string(settings.missingFolderColor)) &&
           file.write("Options", "NoReg", std::to_string(settings.unreachableColor));
}

}  // namespace tilvar
