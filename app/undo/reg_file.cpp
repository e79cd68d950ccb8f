/*
 * Turns registry keys and values into blocks of the registry editor's text format, and reads such
 * text back into an ordered list of operations. A writer builds each block as UTF-8 text that
 * opens with a blank line and names its own key, so blocks can be put one after another. The head,
 * with the byte order mark and the version line, has to come before them, and the text of later
 * blocks goes through the same UTF-16 encoder without a mark. Reading undoes the same quoting and
 * hex forms, and throws at the first bad line, so a caller gets the whole list or nothing. No
 * state is kept between calls.
 */
#include "reg_file.h"

#include "platform/error.h"
#include "platform/text.h"

#include <cstdio>

namespace tilvar {

namespace {

constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
constexpr std::string_view kUsers = "HKEY_USERS";
constexpr std::string_view kLocalMachine = "HKEY_LOCAL_MACHINE";

std::string littleEndianBytes(std::u16string_view units) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Pairs bytes low byte first; an odd last byte is dropped, so a caller to whom that matters checks
// the size itself, as plainText does.
std::u16string unitsOf(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // The casts to unsigned char keep a byte of 0x80 or more from being sign-extended and spilling
    // ones into the high half of the unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    return units;
}

// Escapes just the backslash and the quote, the two characters unquoted needs marked: a\b is
// written as "a\\b".
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// The key's default value has an empty name and is written as a bare @, which the parser turns
// back into an empty name.
std::string nameOf(const std::string& name) { return name.empty() ? "@" : quoted(name); }

// A string value is written as text only when the text gives back exactly
// its bytes: one terminating NUL, no other, no line breaks.
std::optional<std::string> plainText(const platform::RawValue& value) {
    if (value.type != platform::kStringValue || value.bytes.size() < 2 || value.bytes.size() % 2) return std::nullopt;
    const std::u16string units = unitsOf(value.bytes);
    if (units.back() != u'\0') return std::nullopt;
    const std::u16string_view body(units.data(), units.size() - 1);
    // The count of 3 takes in the literal's own terminator, so the search also finds a NUL inside
    // the body; without it such text would pass as plain.
    if (body.find_first_of(u"\r\n", 0, 3) != std::u16string_view::npos) return std::nullopt;
    std::string text = platform::fromUtf16(body);
    // Units that do not survive the trip through UTF-8, such as a lone surrogate, would come back
    // altered, so the value is left to the hex form.
    if (platform::toUtf16(text) != body) return std::nullopt;
    return text;
}

// Bytes as the registry editor writes them, lines broken before 80 columns.
std::string hexData(const std::string& lead, const std::string& bytes) {
    std::string out = lead;
    std::size_t column = lead.size();
    char pair[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(bytes[i]));
        out += pair;
        column += 2;
        if (i + 1 < bytes.size()) {
            out.push_back(',');
            ++column;
            // Each byte with its comma takes 3 columns. A continuation line starts at 2 and
            // reaches 77 after 25 bytes, where it is broken; the backslash makes it 78 characters
            // long. The last byte has no comma, so data never ends in a dangling continuation.
            if (column > 76) {
                out += "\\\r\n  ";
                column = 2;
            }
        }
    }
    return out;
}

// Picks the most readable form that gives back the same type and bytes. A string that fails
// plainText, or a dword that is not 4 bytes long, falls through to hex with its type number in
// brackets, so odd data is kept as it is.
std::string valueLine(const platform::RawValue& value) {
    const std::string lead = nameOf(value.name) + "=";
    if (const auto text = plainText(value)) return lead + quoted(*text);
    if (value.type == platform::kDwordValue && value.bytes.size() == 4) {
        unsigned number = 0;
        // Registry dwords are stored low byte first, so the bytes are taken from the last down: 10
        // 00 00 00 gives 0x10, written as 00000010.
        for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(value.bytes[i]);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08x", number);
        return lead + "dword:" + digits;
    }
    if (value.type == platform::kBinaryValue) return hexData(lead + "hex:", value.bytes);
    char type[24];
    std::snprintf(type, sizeof type, "hex(%x):", static_cast<unsigned>(value.type));
    return hexData(lead + type, value.bytes);
}

// A key's heading is written even when it has no values, since the heading alone makes the key.
// Parents come before their subkeys, each under its full name.
void appendTree(std::string& out, const std::string& key, const platform::KeyTree& tree) {
    out += "\r\n[" + key + "]\r\n";
    for (const auto& value : tree.values) out += valueLine(value) + "\r\n";
    for (const auto& subkey : tree.subkeys) appendTree(out, key + "\\" + subkey.name, subkey);
}

// Never returns, so callers need no fallback after it: in hexBytes, for one, a nibble still at -1
// is never used.
[[noreturn]] void unreadable(std::size_t line, const std::string& why) {
    throw platform::PlatformError("Строка " + std::to_string(line) + ": " + why);
}

// A quoted string from `at` on, its escapes undone; `at` ends past the quote.
std::string unquoted(const std::string& line, std::size_t& at, std::size_t number) {
    std::string text;
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size()) ++at;
        text.push_back(line[at]);
    }
    if (at >= line.size()) unreadable(number, "нет закрывающей кавычки");
    ++at;
    return text;
}

std::string hexBytes(std::string_view digits, std::size_t number) {
    std::string bytes;
    // The byte being read, or -1 between bytes; this tells a byte 00 from no byte at all, so a
    // doubled or trailing comma adds nothing.
    int pending = -1;
    for (const char c : digits) {
        int nibble = -1;
        if (c >= '0' && c <= '9') nibble = c - '0';
        else if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
        else if (c == ',' || c == ' ' || c == '\t') {
            if (pending >= 0) bytes.push_back(static_cast<char>(pending));
            pending = -1;
            continue;
        } else unreadable(number, "неверные шестнадцатеричные данные");
        pending = pending < 0 ? nibble : (pending << 4 | nibble);
        if (pending > 0xFF) unreadable(number, "неверные шестнадцатеричные данные");
    }
    if (pending >= 0) bytes.push_back(static_cast<char>(pending));
    return bytes;
}

// Folds the text alone, so the prefix must be given in upper case, as the root names are.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::string regKeyName(platform::Hive hive, const std::string& path) {
    const std::string_view root = hive == platform::Hive::CurrentUser ? kCurrentUser
                                  : hive == platform::Hive::Users     ? kUsers
                                                                      : kLocalMachine;
    return path.empty() ? std::string(root) : std::string(root) + "\\" + path;
}

bool splitRegKeyName(const std::string& key, platform::Hive& hive, std::string& path) {
    for (const auto& [root, which] : {std::pair{kCurrentUser, platform::Hive::CurrentUser},
                                      std::pair{kUsers, platform::Hive::Users},
                                      std::pair{kLocalMachine, platform::Hive::LocalMachine}})
        if (startsWithNoCase(key, root) && (key.size() == root.size() || key[root.size()] == '\\')) {
            hive = which;
            path = key.size() == root.size() ? std::string() : key.substr(root.size() + 1);
            return true;
        }
    return false;
}

std::string regRemovedKeyBlock(const std::string& key) { return "\r\n[-" + key + "]\r\n"; }

std::string regValueBlock(const std::string& key, const platform::RawValue& value) {
    return "\r\n[" + key + "]\r\n" + valueLine(value) + "\r\n";
}

std::string regRemovedValueBlock(const std::string& key, const std::string& name) {
    return "\r\n[" + key + "]\r\n" + nameOf(name) + "=-\r\n";
}

// The removal comes first so that values and subkeys added since the tree was read do not survive;
// the headings after it then build the key anew. The order of the two parts matters.
std::string regTreeBlock(const std::string& key, const platform::KeyTree& tree) {
    std::string out = regRemovedKeyBlock(key);
    appendTree(out, key, tree);
    return out;
}

std::string regFileHead(const std::vector<std::string>& comments) {
    std::string text = std::string(kRegFileVersion) + "\r\n";
    // A comment must hold no line break, as its remainder would be read as a line of its own.
    for (const auto& comment : comments) text += "; " + comment + "\r\n";
    return "\xFF\xFE" + regFileEncoded(text);
}

// Adds no byte order mark, so the result can be appended to a file already begun. The text must
// end on a whole character, because nothing is carried over to the next call.
std::string regFileEncoded(std::string_view text) {
    // Straight into the file's bytes: ASCII and the two-byte forms, which
    // Cyrillic takes, unit by unit; anything else a run at a time through
    // the converter (a run ends at an ASCII byte, which no form goes on over).
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0u;
        unsigned unit = lead;
        if (lead < 0x80) {
            ++at;
        } else if (lead >= 0xC2 && lead <= 0xDF && (next & 0xC0) == 0x80) {
            // The lead gives the upper five bits and the next byte the lower six: D0 96 becomes
            // 0x10 << 6 | 0x16 = 0x416, stored as 16 04.
            unit = (lead & 0x1Fu) << 6 | (next & 0x3Fu);
            at += 2;
        } else {
            std::size_t end = at + 1;
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
            bytes += littleEndianBytes(platform::toUtf16(text.substr(at, end - at)));
            at = end;
            continue;
        }
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::vector<RegOperation> parseRegFile(std::string_view bytes) {
    std::string text;
    // The mark decides the encoding: with it the rest is UTF-16, low byte first; without it the
    // bytes are taken as they stand.
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        text = platform::fromUtf16(unitsOf(bytes.substr(2)));
    else
        text = std::string(bytes);

    std::vector<RegOperation> operations;
    std::string key;  // the key the value lines below belong to, empty after a removal
    bool versionSeen = false;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Long data goes on over the next lines, each ending with a backslash.
        while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos && start < text.size()) {
            end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string next = text.substr(start, end - start);
            start = end + 1;
            ++number;
            if (!next.empty() && next.back() == '\r') next.pop_back();
            line.pop_back();
            // For a blank line the search gives npos, which std::min cuts to the line's size, so
            // substr yields nothing instead of throwing.
            line += next.substr(std::min(next.find_first_not_of(" \t"), next.size()));
        }
        if (line.empty() || line[0] == ';') continue;
        if (!versionSeen) {
            if (line != kRegFileVersion) unreadable(number, "нет строки \"" + std::string(kRegFileVersion) + "\"");
            versionSeen = true;
            continue;
        }
        if (line[0] == '[') {
            if (line.back() != ']') unreadable(number, "нет закрывающей скобки");
            const bool removal = line.size() > 2 && line[1] == '-';
            key = line.substr(removal ? 2 : 1, line.size() - (removal ? 3 : 2));
            operations.push_back({removal ? RegOperation::Kind::RemoveKey : RegOperation::Kind::CreateKey, key, {}});
            // Cleared only after the operation has taken its copy; a value line straight after a
            // removal is then refused, having no key to go to.
            if (removal) key.clear();
            continue;
        }
        if (key.empty()) unreadable(number, "значение вне раздела");
        std::size_t at = 0;
        RegOperation operation{RegOperation::Kind::SetValue, key, {}};
        if (line[0] == '@') at = 1;
        else if (line[0] == '"') operation.value.name = unquoted(line, at, number);
        else unreadable(number, "нет имени значения");
        if (at >= line.size() || line[at] != '=') unreadable(number, "нет знака =");
        const std::string data = line.substr(at + 1);
        if (data == "-") {
            operation.kind = RegOperation::Kind::RemoveValue;
        } else if (!data.empty() && data[0] == '"') {
            std::size_t from = 0;
            operation.value.type = platform::kStringValue;
            // Puts back the terminating NUL that plainText left out of the text.
            operation.value.bytes = littleEndianBytes(platform::toUtf16(unquoted(data, from, number)) + u'\0');
        } else if (data.rfind("dword:", 0) == 0) {
            const std::string digits = data.substr(6);
            // At most 8 digits keeps the number within 32 bits, so stoul cannot overflow.
            if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                unreadable(number, "неверное число");
            const unsigned long number32 = std::stoul(digits, nullptr, 16);
            operation.value.type = platform::kDwordValue;
            for (int i = 0; i < 4; ++i) operation.value.bytes.push_back(static_cast<char>(number32 >> (8 * i) & 0xFF));
        } else if (data.rfind("hex", 0) == 0) {
            const std::size_t colon = data.find(':');
            if (colon == std::string::npos) unreadable(number, "нет двоеточия");
            operation.value.type = platform::kBinaryValue;
            // A colon right after hex means plain binary. Otherwise what lies between must be hex
            // digits in brackets: hex(2): gives the piece (2) and type 2.
            if (colon > 3) {
                const std::string type = data.substr(3, colon - 3);
                if (type.size() < 3 || type.front() != '(' || type.back() != ')' ||
                    type.find_first_not_of("0123456789abcdefABCDEF", 1) != type.size() - 1)
                    unreadable(number, "неверный тип значения");
                operation.value.type = static_cast<std::uint32_t>(std::stoul(type.substr(1, type.size() - 2), nullptr, 16));
            }
            operation.value.bytes = hexBytes(std::string_view(data).substr(colon + 1), number);
        } else {
            unreadable(number, "неверные данные значения");
        }
        operations.push_back(std::move(operation));
    }
    // Reached without a version line when the text holds nothing but blank lines and comments, or
    // nothing at all.
    if (!versionSeen) throw platform::PlatformError("Файл пуст");
    return operations;
}

}  // namespace tilvar
