#include "folding_text_rules.h"

#include "platform/text.h"

namespace platform::headless {

namespace {

char32_t lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= U'А' && c <= U'Я') return c + 32;
    if (c >= U'Ѐ' && c <= U'Џ') return c + 80;  // Ё, Ђ, Є, І ... their small forms
    return c;
}

// Ё sorts right after Е, as the Russian alphabet has it.
double weight(char32_t c) {
    if (c == U'ё') return static_cast<double>(U'е') + 0.5;
    return static_cast<double>(c);
}

}  // namespace

std::string FoldingTextRules::fold(std::string_view text) {
    std::u32string folded = decodeUtf8(text);
    for (char32_t& c : folded) c = lower(c);
    return encodeUtf8(folded);
}

int FoldingTextRules::compareNoCase(std::string_view a, std::string_view b) const {
    const std::u32string x = decodeUtf8(a), y = decodeUtf8(b);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        const double wx = weight(lower(x[i])), wy = weight(lower(y[i]));
        if (wx != wy) return wx < wy ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

}  // namespace platform::headless
