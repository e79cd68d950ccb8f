#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/infobases/titles_key.h"
#include "platform/error.h"
#include "platform/file_store.h"

namespace tilvar {

// A text the list file cannot give back: one with characters its code page
// lacks, or with a line break, which would end its line and leave the
// paths and titles after it out of step. Save refuses it rather than write
// something else in its place.
struct UnwritableText : platform::PlatformError {
    enum class Reason { NotInCodePage, LineBreak };
    UnwritableText(const std::string& text, Reason reason)
        : platform::PlatformError("Файл списка не записан: \"" + text + "\" содержит " +
                                  (reason == Reason::LineBreak ? "перевод строки."
                                                               : "знаки, которых нет в кодировке Windows-1251.")) {}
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

// A list file read once for a run over many accounts: its sections found
// by one pass over the lines, so that each account's section costs only
// its own lines.
class ListFileSections {
public:
    explicit ListFileSections(std::string bytes);

    // The entries of the first section headed "*" and the account's name
    // (letter case included), pairs with an empty field among them; none
    // when the file has no such section. A section ends at the next line
    // that begins with "*" where a path is expected, or at the end of the
    // file; a path line with nothing after it gives an empty title. Lines
    // end at LF, a CR before it dropped; the bytes are read as Windows-1251.
    std::vector<InfobaseEntry> section(const std::string& accountName) const;

private:
    std::string bytes_;
    // Each line that begins with "*", at its first occurrence, to where the
    // lines after it begin. Any such line may head a section, wherever it stands.
    std::unordered_map<std::string, std::size_t> headers_;
};

// The same for a file read for one account alone.
std::vector<InfobaseEntry> listFileSection(std::string_view bytes, const std::string& accountName);

}  // namespace tilvar
