#pragma once
#include <string>

namespace platform {

// Overwrites the characters before the memory is given back, so a password
// does not linger in freed buffers.
inline void wipe(std::string& text) {
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

// A string that wipes itself when it goes.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string text) : text_(std::move(text)) {}
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret() { wipe(text_); }

    const std::string& str() const { return text_; }
    std::string& str() { return text_; }

private:
    std::string text_;
};

}  // namespace platform
