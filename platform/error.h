#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// A registry, file or system call that failed. The message is the platform's
// own text for the failure; window handlers catch it and show it as it is.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform
