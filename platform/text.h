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

// Code points of a UTF-8 text, for per-character rules (lengths, folding).
std::u32string decodeUtf8(std::string_view utf8);
std::string encodeUtf8(std::u32string_view text);

}  // namespace platform
