// libFuzzer harness of the list-file reader, built by tests/host. Any bytes
// at all must read, or be refused as no list file, without fault; and a
// list made from the bytes, written by the writer, must read back section
// by section as it was written, whenever its bytes read as Windows-1251.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/actions/list_file.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/text.h"

namespace {

using tilvar::InfobaseEntry;

class StringReplacement : public platform::Replacement {
public:
    void write(std::string_view bytes) override { text.append(bytes); }
    void commit() override {}
    std::string text;
};

void require(bool condition) {
    if (!condition) std::abort();
}

struct Section {
    std::string account;
    std::vector<InfobaseEntry> entries;
};

// Text a line of the format can hold: no line breaks, and (for a path) no
// leading "*", which would open a section, and something at all.
std::string lineText(std::string_view bytes, bool isPath) {
    std::string cleaned;
    for (char c : bytes)
        if (c != '\r' && c != '\n') cleaned += c;
    if (isPath) {
        cleaned.erase(0, cleaned.find_first_not_of('*'));
        if (cleaned.empty()) cleaned = "p";
    }
    return platform::fromCp1251(cleaned);
}

// Fields split at NUL; a field starting with 0x01 opens a section, the
// others pair up as path and title. Of entries with one path (letter case
// aside) or one title in a section, the first alone, as an account's list
// gives them.
std::vector<Section> listOf(std::string_view bytes, const platform::TextRules& rules) {
    std::vector<Section> sections;
    std::set<std::string> names, paths, titles;
    std::vector<std::string_view> pending;
    bool skipping = true;  // fields before the first section, or in a repeated one
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        const std::string_view field = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!field.empty() && field[0] == '\x01') {
            const std::string name = lineText(field.substr(1), false);
            skipping = !names.insert(name).second;  // one section per account, as Save writes
            if (!skipping) sections.push_back({name, {}});
            pending.clear();
            paths.clear();
            titles.clear();
        } else if (!skipping) {
            pending.push_back(field);
            if (pending.size() == 2) {
                InfobaseEntry entry{lineText(pending[1], false), lineText(pending[0], true)};
                const bool newPath = paths.insert(rules.sortKey(entry.path)).second;
                const bool newTitle = entry.title.empty() || titles.insert(entry.title).second;
                if (newPath && newTitle) sections.back().entries.push_back(std::move(entry));
                pending.clear();
            }
        }
    }
    // A title that spells a header of an account is refused by the reader.
    for (auto& section : sections)
        for (auto& entry : section.entries)
            if (!entry.title.empty() && entry.title[0] == '*' && names.count(entry.title.substr(1)))
                entry.title.insert(0, " ");
    return sections;
}

bool encodable(const std::vector<Section>& sections) {
    for (const auto& section : sections) {
        if (!platform::toCp1251(section.account)) return false;
        for (const auto& entry : section.entries)
            if (!platform::toCp1251(entry.path) || !platform::toCp1251(entry.title)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::headless::FoldingTextRules rules;

    // As a file: read whole, or refused, for a few names, among them one
    // its first line may spell.
    const std::string firstLine = platform::fromCp1251(bytes.substr(0, bytes.find('\n')));
    const std::vector<std::string> someNames = {"admin", "Бухгалтер", firstLine.substr(1 % (firstLine.size() + 1))};
    try {
        const tilvar::ListFile file(bytes, someNames, rules);
        for (const auto& section : file.sections())
            for (const auto& entry : section.entries)
                require(!entry.path.empty() && !entry.path.starts_with('*') && !tilvar::lineFault(entry.path) &&
                        !tilvar::lineFault(entry.title));
    } catch (const tilvar::ListFileRefused& refused) {
        require(refused.line >= 1);
    }

    // As a list: written, then read back.
    const std::vector<Section> sections = listOf(bytes, rules);
    if (!encodable(sections)) return 0;
    StringReplacement file;
    tilvar::ListFileWriter writer(file);
    std::vector<std::string> names;
    for (const auto& section : sections) {
        writer.section(section.account);
        names.push_back(section.account);
        for (const auto& entry : section.entries) writer.entry(entry.path, entry.title);
    }
    // Windows-1251 bytes that happen to be valid UTF-8 beyond ASCII read as
    // UTF-8, the price of reading unmarked UTF-8 files.
    if (platform::readTextFile(file.text).encoding != platform::FileEncoding::Windows1251) return 0;
    const tilvar::ListFile read(file.text, names, rules);
    for (const auto& section : sections) {
        const tilvar::ListSection* found = read.section(section.account);
        require(found && found->entries.size() == section.entries.size());
        for (std::size_t i = 0; i < section.entries.size(); ++i)
            require(found->entries[i].path == section.entries[i].path &&
                    found->entries[i].title == section.entries[i].title);
    }
    return 0;
}
