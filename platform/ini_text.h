#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace platform {

// The text of an INI file, read as the platform's profile API reads it. A
// file that starts with a byte-order mark is in UTF-8 or UTF-16 (either byte
// order); any other file is in Windows-1251. A line "[name]" opens a
// section, "key=value" inside one is a key; section and key names match
// without regard to letter case, and only the first section and the first
// key of a name count. A change keeps every other byte as it stands, and
// the text goes back in the file's own encoding.
class IniText {
public:
    using Encoding = FileEncoding;

    explicit IniText(std::string_view bytes = {});

    Encoding encoding() const { return encoding_; }

    // The value as the profile API gives it: blanks around it dropped, one
    // pair of enclosing quotes removed; nothing when the key is absent.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Keys and values of a section in the order of the file; a name given
    // twice comes once, with its first value.
    std::vector<std::pair<std::string, std::string>> section(std::string_view name) const;

    // Sets the key, adding it (and its section) when absent. False, with
    // nothing changed, when the file would not give it back: a character
    // the file's encoding lacks, a line break, a "]" in the section's name,
    // a "=" or blanks around the key's, an empty key or one read as a comment.
    bool set(std::string_view section, std::string_view key, std::string_view value);

    // The whole file in its own encoding, with its mark.
    std::string bytes() const;

private:
    struct Span {
        std::size_t begin = 0, size = 0;
    };
    struct Key {
        Span name;
        Span value;          // as it stands after "=", up to the line feed
        bool first = false;  // the first key of its name in the section
    };
    struct Section {
        Span name;
        std::vector<Key> keys;
        std::unordered_map<std::string, std::size_t> byName;  // folded name -> its first key
        std::size_t end = 0;      // just after its last line that is not blank
        bool endsInBreak = true;  // false when that line is the file's last and has no break
    };

    std::string_view at(Span span) const { return std::string_view(text_).substr(span.begin, span.size); }
    Span spanOf(std::string_view part) const;
    void parse();
    const Section* findSection(std::string_view name) const;
    const Key* findKey(const Section& section, std::string_view name) const;
    bool holds(std::string_view text) const;

    Encoding encoding_ = Encoding::Windows1251;
    std::string text_;  // UTF-8, without the mark
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionsByName_;  // folded name -> its first section
};

}  // namespace platform
