#pragma once
#include <string>

namespace platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Puts one text on the clipboard as rich text and as plain text; with
    // an empty `rtf`, as plain text alone.
    virtual void putText(const std::string& rtf, const std::string& plain) = 0;
};

}  // namespace platform
