#include "folding_text_rules.h"

#include <cstdint>

#include "platform/text.h"

namespace platform::headless {

namespace {

char32_t lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= U'А' && c <= U'Я') return c + 32;
    if (c >= U'Ѐ' && c <= U'Џ') return c + 80;  // Ё, Ђ, Є, І ... their small forms
    return c;
}

// Ё sorts right after Е, as the Russian alphabet has it: weights are the
// folded code points doubled, with ё between е and ж.
std::uint32_t weight(char32_t c) {
    if (c == U'ё') return 2 * static_cast<std::uint32_t>(U'е') + 1;
    return 2 * static_cast<std::uint32_t>(c);
}

}  // namespace

std::string FoldingTextRules::fold(std::string_view text) {
    std::u32string folded = decodeUtf8(text);
    for (char32_t& c : folded) c = lower(c);
    return encodeUtf8(folded);
}

std::string FoldingTextRules::sortKey(std::string_view text) const {
    // Big-endian weights order bytewise as they order numerically.
    std::string key;
    for (char32_t c : decodeUtf8(text)) {
        const std::uint32_t w = weight(lower(c));
        for (int shift = 24; shift >= 0; shift -= 8) key += static_cast<char>((w >> shift) & 0xFF);
    }
    return key;
}

int FoldingTextRules::compareNoCase(std::string_view a, std::string_view b) const {
    const std::string x = sortKey(a), y = sortKey(b);
    return x < y ? -1 : x == y ? 0 : 1;
}

}  // namespace platform::headless
