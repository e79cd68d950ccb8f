#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/infobases/titles_key.h"
#include "platform/error.h"
#include "platform/file_store.h"
#include "platform/text_table.h"
#include "platform/text_rules.h"

namespace tilvar {

// What keeps a text from being one line of the list file, or nothing: a
// NUL, which the registry would cut it at, or a CR or LF, which would end
// its line and leave the paths and titles after it out of step. The entry
// panel and the command line refuse such text for the same reasons.
std::optional<std::string> lineFault(std::string_view text);

// What keeps a typed title or path from the list file, or nothing (a
// sentence): a fault of it as a line, an empty path, or a title that reads
// as the section header of one of the accounts.
std::optional<std::string> titleFault(const std::string& title, const std::vector<std::string>& accountNames);
std::optional<std::string> pathFault(const std::string& path);
// The title's fault, else the path's.
std::optional<std::string> entryFault(const InfobaseEntry& entry, const std::vector<std::string>& accountNames);

// A text the list file cannot give back: one with characters its code page
// lacks, an empty path, or one lineFault names. Save refuses it rather than
// write something else in its place.
struct UnwritableText : platform::PlatformError {
    UnwritableText(const std::string& text, const std::string& fault)
        : platform::PlatformError("Файл списка не записан: \"" + text + "\" " + fault + ".") {}
};

// Writes list file sections: "*" and the account name, then a path line and
// a title line per entry, every line ended by CR LF, in Windows-1251.
class ListFileWriter {
public:
    explicit ListFileWriter(platform::Replacement& file) : file_(file) {}
    void section(const std::string& accountName);
    void entry(const std::string& path, const std::string& title);

private:
    void line(const std::string& text);
    platform::Replacement& file_;
};

// A file that is not a list file as a whole: its first bad line and what is
// wrong there. Nothing of such a file is used.
struct ListFileRefused : platform::PlatformError {
    ListFileRefused(std::size_t line, const std::string& fault)
        : platform::PlatformError("строка " + std::to_string(line) + ": " + fault), line(line) {}
    std::size_t line;
};

struct ListSection {
    std::string name;  // the header without its "*"
    // Pairs in the file's order, those with an empty title among them; of
    // two with one path (letter case aside) or one title, the later alone.
    std::vector<InfobaseEntry> entries;
    platform::TextTable pathKeys;  // the sort key of each entry's path, made once for the whole read
};

// A list file read whole before anything of it is used. Each section is a
// line "*" and a name, then pairs of lines, a path and a title; a line that
// begins with "*" where a path is expected opens the next section. Lines end
// at LF or at CR LF, one kind for the whole file. The text is in the
// encoding platform::readTextFile finds.
class ListFile {
public:
    // Throws ListFileRefused when a line other than a section's header
    // stands first, a section ends after a path, a path is empty, a line
    // holds a NUL or a line break of the other kind, or a title is "*" and
    // one of the names (a header whose entry above lost its title line).
    ListFile(std::string_view bytes, const std::vector<std::string>& accountNames, const platform::TextRules& rules);

    // The first section headed with the name, letter case included; null
    // when the file has none.
    const ListSection* section(const std::string& name) const;
    const std::vector<ListSection>& sections() const { return sections_; }

private:
    std::vector<ListSection> sections_;
    std::unordered_map<std::string, std::size_t> firstByName_;
};

}  // namespace tilvar
