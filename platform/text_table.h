#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Texts end to end in one buffer, each found by where it ends: a list of
// 100,000 rows holds two blocks of memory rather than 100,000 strings.
class TextTable {
public:
    TextTable() = default;
    explicit TextTable(const std::vector<std::string>& texts);

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t index) const {
        const std::uint32_t from = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(bytes_).substr(from, ends_[index] - from);
    }
    std::string_view at(std::size_t index) const;
    // The total length of the texts.
    std::size_t bytes() const { return bytes_.size(); }

    void reserve(std::size_t texts, std::size_t bytes);
    // Room for `texts` texts in all, their length guessed from those held
    // so far with a margin, so that a table filled by parts does not keep
    // the slack of a buffer doubled at its last growth.
    void reserveLike(std::size_t texts);
    void push_back(std::string_view text);
    void clear();
    // Gives back what reserve() or growth left unused.
    void shrink_to_fit();

    std::vector<std::string> strings() const;
    bool operator==(const TextTable& other) const { return ends_ == other.ends_ && bytes_ == other.bytes_; }

private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
};

}  // namespace platform
