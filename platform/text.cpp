#include "text.h"

#include <array>

namespace platform {

namespace {

// Code points of the bytes 0x80..0xFF of Windows-1251. The one unassigned
// byte, 0x98, stands for U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,};

constexpr char32_t kReplacement = 0xFFFD;

bool isScalar(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

// A surrogate or a value past U+10FFFF has no UTF-8 form: it goes out as
// the replacement character, so that what is encoded always decodes.
void appendUtf8(std::string& out, char32_t c) {
    if (!isScalar(c)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point that starts at `i`, moving `i` past it. A broken sequence
// costs one byte and gives one replacement character; so does a sequence
// that is well formed but not allowed: a longer form than the value needs
// (C0 8D is no line break), an encoded surrogate, or a value past U+10FFFF.
char32_t decodeNext(std::string_view utf8, std::size_t& i) {
    constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    char32_t c = extra <= 0 ? lead : lead & (0x3F >> extra);
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + k]);
        ok = (next & 0xC0) == 0x80;
        c = (c << 6) | (next & 0x3F);
    }
    ok = ok && c >= kShortest[extra] && isScalar(c);
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    return ok ? c : kReplacement;
}

}  // namespace

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) out += decodeNext(utf8, i);
    return out;
}

std::size_t utf8Length(std::string_view utf8) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < utf8.size(); ++length) decodeNext(utf8, i);
    return length;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

namespace {

// Straight into the result, so a password leaves no copy in between.
template <typename String>
String utf16Of(std::string_view utf8) {
    using Unit = typename String::value_type;
    String out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = decodeNext(utf8, i);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<Unit>(0xD800 + (c >> 10));
            out += static_cast<Unit>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<Unit>(c);
        }
    }
    return out;
}

// A surrogate without its pair becomes the replacement character.
template <typename View>
std::string utf8OfUtf16(View utf16) {
    // Measured first, so that the text is allocated once: two or three
    // bytes a character, as Cyrillic takes, would outgrow a guess.
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const auto c = static_cast<char32_t>(utf16[i]);
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        // A pair takes four bytes, its two units three and one.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
            ++bytes;
            ++i;
        }
    }
    std::string out;
    out.reserve(bytes);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = static_cast<char32_t>(utf16[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size()) {
            const char32_t low = static_cast<char32_t>(utf16[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace

std::wstring widen(std::string_view utf8) {
    if constexpr (sizeof(wchar_t) == 2) {
        return utf16Of<std::wstring>(utf8);
    } else {
        std::wstring out;
        out.reserve(utf8.size());
        for (std::size_t i = 0; i < utf8.size();) out += static_cast<wchar_t>(decodeNext(utf8, i));
        return out;
    }
}

std::string narrow(std::wstring_view utf16) {
    if constexpr (sizeof(wchar_t) == 2) {
        return utf8OfUtf16(utf16);
    } else {
        std::string out;
        out.reserve(utf16.size());
        for (wchar_t c : utf16) appendUtf8(out, static_cast<char32_t>(c));
        return out;
    }
}

std::u16string toUtf16(std::string_view utf8) { return utf16Of<std::u16string>(utf8); }
std::string fromUtf16(std::u16string_view utf16) { return utf8OfUtf16(utf16); }

std::optional<std::string> toCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char32_t c : decodeUtf8(utf8)) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        std::size_t k = 0;
        while (k < kCp1251High.size() && kCp1251High[k] != c) ++k;
        if (k == kCp1251High.size()) return std::nullopt;
        out += static_cast<char>(0x80 + k);
    }
    return out;
}

std::string fromCp1251(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        appendUtf8(out, byte < 0x80 ? byte : kCp1251High[byte - 0x80]);
    }
    return out;
}

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// An odd last byte holds no character and is dropped.
std::u16string unitsOf(std::string_view bytes, bool bigEndian) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return units;
}

std::string bytesOf(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::optional<FileText> markedText(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return FileText{FileEncoding::Utf8, std::string(bytes.substr(kUtf8Mark.size()))};
    if (bytes.starts_with(kUtf16LeMark)) return FileText{FileEncoding::Utf16Le, fromUtf16(unitsOf(bytes.substr(2), false))};
    if (bytes.starts_with(kUtf16BeMark)) return FileText{FileEncoding::Utf16Be, fromUtf16(unitsOf(bytes.substr(2), true))};
    return std::nullopt;
}

// Valid UTF-8 with at least one character beyond ASCII.
bool looksLikeUtf8(std::string_view bytes) {
    bool multiByte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t start = i;
        if (decodeNext(bytes, i) == kReplacement && bytes.substr(start, i - start) != "\xEF\xBF\xBD") return false;
        multiByte = multiByte || i - start > 1;
    }
    return multiByte;
}

}  // namespace

FileText readMarkedFile(std::string_view bytes) {
    if (auto marked = markedText(bytes)) return std::move(*marked);
    return {FileEncoding::Windows1251, fromCp1251(bytes)};
}

FileText readTextFile(std::string_view bytes) {
    if (auto marked = markedText(bytes)) return std::move(*marked);
    if (looksLikeUtf8(bytes)) return {FileEncoding::Utf8, std::string(bytes)};
    return {FileEncoding::Windows1251, fromCp1251(bytes)};
}

std::optional<std::string> fileBytes(const FileText& file) {
    switch (file.encoding) {
        case FileEncoding::Utf8: return std::string(kUtf8Mark) + file.text;
        case FileEncoding::Utf16Le: return std::string(kUtf16LeMark) + bytesOf(toUtf16(file.text), false);
        case FileEncoding::Utf16Be: return std::string(kUtf16BeMark) + bytesOf(toUtf16(file.text), true);
        case FileEncoding::Windows1251: break;
    }
    return toCp1251(file.text);
}

}  // namespace platform
