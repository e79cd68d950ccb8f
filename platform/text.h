#pragma once
#include <optional>
#include <string>
#include <string_view>

// Text inside the programs is UTF-8; it becomes UTF-16 at the wide platform
// calls and Windows-1251 at the boundary of the 8-bit file formats.
namespace platform {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
// The same in 16-bit units on every system, for files held in UTF-16.
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);

// Windows-1251 bytes for the text, or nothing when some character has no
// place in that code page (the caller decides what the user is told).
std::optional<std::string> toCp1251(std::string_view utf8);
std::string fromCp1251(std::string_view bytes);

// How a text file is encoded. A byte-order mark names UTF-8 or UTF-16 in
// either byte order; Windows-1251 has none.
enum class FileEncoding { Windows1251, Utf8, Utf16Le, Utf16Be };

struct FileText {
    FileEncoding encoding = FileEncoding::Windows1251;
    std::string text;  // UTF-8, without the mark
};

// A file in the encoding its byte-order mark names, else in Windows-1251:
// the rule of the settings file, which is written back in that encoding.
FileText readMarkedFile(std::string_view bytes);
// A file in the encoding its mark names; without one, in UTF-8 when it is
// valid UTF-8 holding at least one multi-byte sequence (Windows-1251
// Cyrillic practically never is), else in Windows-1251.
FileText readTextFile(std::string_view bytes);
// The text in the encoding, with its mark; none when Windows-1251 lacks a
// character of it.
std::optional<std::string> fileBytes(const FileText& file);

// Code points of a UTF-8 text, for per-character rules (lengths, folding).
std::u32string decodeUtf8(std::string_view utf8);
// How many code points decodeUtf8 gives, without decoding into a copy.
std::size_t utf8Length(std::string_view utf8);
std::string encodeUtf8(std::u32string_view text);

}  // namespace platform
