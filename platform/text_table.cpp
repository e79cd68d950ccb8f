/*
 * Fills and reads the table: push_back appends to the shared buffer and records the new end, and
 * lookups cut a text out between two ends, so both members must change together. Views handed out
 * last only until the buffer changes.
 */
#include "platform/text_table.h"

#include <stdexcept>

namespace platform {

TextTable::TextTable(const std::vector<std::string>& texts) {
    std::size_t total = 0;
    for (const auto& text : texts) total += text.size();
    reserve(texts.size(), total);
    for (const auto& text : texts) push_back(text);
}

std::string_view TextTable::at(std::size_t index) const {
    if (index >= size()) throw std::out_of_range("TextTable::at");
    return (*this)[index];
}

void TextTable::reserve(std::size_t texts, std::size_t bytes) {
    ends_.reserve(texts);
    bytes_.reserve(bytes);
}

void TextTable::reserveLike(std::size_t texts) {
    // An empty table has no average, and its size would be a zero divisor.
    if (empty() || texts <= size()) return;
    // 10 texts of 95 bytes in all average 9 + 1 = 10, so 1,000 texts reserve 10,000 + 1,250 bytes.
    const std::size_t average = bytes_.size() / size() + 1;
    reserve(texts, texts * average + texts * average / 8);
}

void TextTable::push_back(std::string_view text) {
    // Offsets of 32 bits: a list is far below 4 GiB of text.
    if (bytes_.size() + text.size() > UINT32_MAX) throw std::length_error("TextTable holds at most 4 GiB");
    bytes_ += text;
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

void TextTable::clear() {
    bytes_.clear();
    ends_.clear();
}

void TextTable::shrink_to_fit() {
    bytes_.shrink_to_fit();
    ends_.shrink_to_fit();
}

std::vector<std::string> TextTable::strings() const {
    std::vector<std::string> texts;
    texts.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) texts.emplace_back((*this)[i]);
    return texts;
}

}  // namespace platform
