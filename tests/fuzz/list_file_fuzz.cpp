// libFuzzer harness of the list-file reader, built by tests/host. Any bytes
// at all must read without fault; and a list made from the bytes, written
// by the writer, must read back section by section as it was written.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/actions/list_file.h"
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
// leading "*", which would end the section.
std::string lineText(std::string_view bytes, bool isPath) {
    std::string cleaned;
    for (char c : bytes)
        if (c != '\r' && c != '\n') cleaned += c;
    if (isPath) cleaned.erase(0, cleaned.find_first_not_of('*'));
    return platform::fromCp1251(cleaned);
}

// Fields split at NUL; a field starting with 0x01 opens a section, the
// others pair up as path and title.
std::vector<Section> listOf(std::string_view bytes) {
    std::vector<Section> sections;
    std::set<std::string> names;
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
        } else if (!skipping) {
            pending.push_back(field);
            if (pending.size() == 2) {
                sections.back().entries.push_back({lineText(pending[1], false), lineText(pending[0], true)});
                pending.clear();
            }
        }
    }
    // A title that spells a header would be found while seeking that section.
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

    // As a file: read for a few names, among them one its first line may spell.
    const std::string firstLine = platform::fromCp1251(bytes.substr(0, bytes.find('\n')));
    for (const std::string& name : {std::string("admin"), std::string("Бухгалтер"), firstLine.substr(1 % (firstLine.size() + 1))})
        for (const auto& entry : tilvar::listFileSection(bytes, name))
            require(!entry.path.starts_with('*') && entry.path.find('\n') == std::string::npos &&
                    entry.title.find('\n') == std::string::npos);

    // As a list: written, then read back.
    const std::vector<Section> sections = listOf(bytes);
    if (!encodable(sections)) return 0;
    StringReplacement file;
    tilvar::ListFileWriter writer(file);
    for (const auto& section : sections) {
        writer.section(section.account);
        for (const auto& entry : section.entries) writer.entry(entry.path, entry.title);
    }
    for (const auto& section : sections) {
        const std::vector<InfobaseEntry> read = tilvar::listFileSection(file.text, section.account);
        require(read.size() == section.entries.size());
        for (std::size_t i = 0; i < read.size(); ++i)
            require(read[i].path == section.entries[i].path && read[i].title == section.entries[i].title);
    }
    return 0;
}
