/*
 * Keeps the decoded text of the file whole and indexes it by offsets, so that a change touches one
 * value or inserts new lines and the rest stays. The constructor decodes the bytes, and parse()
 * builds the tables of sections and keys. Lookups fold the name, go through those tables and cut
 * the value out of the text on demand. set() checks its input, edits the text and parses again,
 * because an edit can shift the offsets behind it; bytes() encodes the result.
 */
#include "ini_text.h"

#include <algorithm>

#include "platform/text.h"

namespace platform {

namespace {

constexpr const char* kBreak = "\r\n";
constexpr auto npos = std::string_view::npos;

// A carriage return counts as blank because lines are split at the line feed alone, which leaves
// the \r of a CRLF break at the end of the line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Upper case of the letters Windows-1251 holds, Latin and Cyrillic: the
// names a settings file of this program holds.
char32_t upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
    // These letters lie 0x50 above their capitals, not 0x20: 0x0451 becomes 0x0401.
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    if (c == 0x0491) return 0x0490;
    return c;
}

// The name as it is looked up; most names are plain ASCII.
std::string folded(std::string_view name) {
    if (std::ranges::all_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(name);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
        return out;
    }
    std::u32string text = decodeUtf8(name);
    std::ranges::transform(text, text.begin(), upper);
    return encodeUtf8(text);
}

std::string textOf(std::string_view raw) {
    std::string_view value = trimmed(raw);
    // The size test keeps a lone quote character from counting as both ends of a pair. Blanks
    // inside the quotes stay, since trimming came first.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

bool holdsBreak(std::string_view text) { return text.find_first_of("\r\n") != npos; }

}  // namespace

IniText::IniText(std::string_view bytes) {
    FileText file = readMarkedFile(bytes);
    encoding_ = file.encoding;
    text_ = std::move(file.text);
    parse();
}

// The part must be a view into text_ itself: the offset comes from subtracting pointers, so a view
// into a copy would give a meaningless one.
IniText::Span IniText::spanOf(std::string_view part) const {
    return {static_cast<std::size_t>(part.data() - text_.data()), part.size()};
}

// Lines before the first section, lines without "=" and lines starting
// with ";" are no keys.
void IniText::parse() {
    sections_.clear();
    sectionsByName_.clear();
    const std::string_view text = text_;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t feed = text.find('\n', begin);
        const std::size_t next = feed == npos ? text.size() : feed + 1;
        const std::string_view raw = text.substr(begin, (feed == npos ? text.size() : feed) - begin);
        const std::string_view line = trimmed(raw);
        if (!line.empty() && line.front() == '[' && line.find(']') != npos) {
            const std::string_view name = trimmed(line.substr(1, line.find(']') - 1));
            // try_emplace leaves an existing entry alone, so a repeated section is stored with its
            // own keys but cannot be found by name.
            sectionsByName_.try_emplace(folded(name), sections_.size());
            sections_.push_back({spanOf(name), {}, {}, next, feed != npos});
        } else if (!sections_.empty() && !line.empty()) {
            Section& section = sections_.back();
            // The raw line is searched, not the trimmed one, so that the value's span keeps its
            // blanks and a trailing \r, which set() counts on.
            const std::size_t equals = raw.find('=');
            const std::string_view name = trimmed(raw.substr(0, equals));
            if (equals != npos && !name.empty() && name.front() != ';') {
                const bool first = section.byName.try_emplace(folded(name), section.keys.size()).second;
                section.keys.push_back({spanOf(name), spanOf(raw.substr(equals + 1)), first});
            }
            // Comments and lines without "=" move the end too, blank lines do not, so a new key
            // lands above the blank lines that part two sections.
            section.end = next;
            section.endsInBreak = feed != npos;
        }
        begin = next;
    }
}

const IniText::Section* IniText::findSection(std::string_view name) const {
    const auto found = sectionsByName_.find(folded(name));
    return found == sectionsByName_.end() ? nullptr : &sections_[found->second];
}

const IniText::Key* IniText::findKey(const Section& section, std::string_view name) const {
    const auto found = section.byName.find(folded(name));
    return found == section.byName.end() ? nullptr : &section.keys[found->second];
}

std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const {
    const Section* found = findSection(section);
    const Key* entry = found ? findKey(*found, key) : nullptr;
    if (!entry) return std::nullopt;
    return textOf(at(entry->value));
}

std::vector<std::pair<std::string, std::string>> IniText::section(std::string_view name) const {
    std::vector<std::pair<std::string, std::string>> entries;
    const Section* found = findSection(name);
    if (!found) return entries;
    for (const Key& key : found->keys)
        if (key.first) entries.emplace_back(at(key.name), textOf(at(key.value)));
    return entries;
}

// Windows-1251 lacks most characters; UTF-8 and UTF-16 hold every one a
// well-formed text can carry.
bool IniText::holds(std::string_view text) const {
    if (encoding_ == Encoding::Windows1251) return toCp1251(text).has_value();
    return encodeUtf8(decodeUtf8(text)) == text;
}

bool IniText::set(std::string_view section, std::string_view key, std::string_view value) {
    // Every refusal comes before the first edit, which is what leaves the text unchanged when the
    // answer is false.
    if (!holds(section) || !holds(key) || !holds(value) || holdsBreak(section) || holdsBreak(key) ||
        holdsBreak(value) || section.find(']') != npos || key.find('=') != npos || trimmed(key) != key ||
        key.empty() || key.front() == ';')
        return false;
    const Section* found = findSection(section);
    if (!found) {
        if (!text_.empty() && text_.back() != '\n') text_ += kBreak;
        text_ += "[" + std::string(section) + "]" + kBreak + std::string(key) + "=" + std::string(value) + kBreak;
    } else if (const Key* entry = findKey(*found, key)) {
        // For "k=old\r\n" the span holds "old\r": three characters are replaced and the \r stays,
        // so the line keeps its break.
        const std::string_view old = at(entry->value);
        text_.replace(entry->value.begin, old.size() - (old.ends_with('\r') ? 1 : 0), value);
    } else {
        text_.insert(found->end, (found->endsInBreak ? "" : kBreak) + std::string(key) + "=" + std::string(value) +
                                     kBreak);
    }
    // The section and key pointers found above lead into tables that this call rebuilds, so they
    // must not be used after it.
    parse();
    return true;
}

std::string IniText::bytes() const {
    // Every character came from a byte of the file or passed `holds`, so
    // this always succeeds; were it not to, nothing may be written.
    return fileBytes({encoding_, text_}).value();
}

}  // namespace platform
