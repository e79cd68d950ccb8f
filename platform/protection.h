#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The platform's per-user data protection: what one account protects on
// one machine only that account there can read back.
class DataProtection {
public:
    virtual ~DataProtection() = default;
    // Empty on failure.
    virtual std::string protect(std::string_view secret) = 0;
    // Nothing when the blob was made elsewhere, by someone else, or is damaged.
    virtual std::optional<std::string> unprotect(std::string_view blob) = 0;
};

}  // namespace platform
