#pragma once
#include <string>

namespace platform {

class Shell {
public:
    virtual ~Shell() = default;
    // Starts a program as the shell's "open" would, with no owner, no
    // working folder, hidden. The result is not examined by the caller.
    virtual void openHidden(const std::string& program, const std::string& parameters) = 0;
    // Opens an address ("http://...", "mailto:...") with its default program,
    // which takes the activation only when `activate`. Not examined either.
    virtual void openAddress(const std::string& address, bool activate) = 0;
};

}  // namespace platform
