#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/protection.h"

namespace platform::headless {

// Protection bound to one "account on one machine": a blob made under
// another owner does not open.
class OwnerBoundProtection : public DataProtection {
public:
    explicit OwnerBoundProtection(std::string owner = "admin@OFFICE-PC") : owner_(std::move(owner)) {}
    bool refuse = false;  // the system refuses to protect anything
    std::string protect(std::string_view secret) override {
        if (refuse) return {};
        std::string blob = owner_ + '\0';
        for (char c : secret) blob += static_cast<char>(c ^ 0x5C);
        return blob;
    }
    std::optional<std::string> unprotect(std::string_view blob) override {
        const std::string head = owner_ + '\0';
        if (blob.substr(0, head.size()) != head) return std::nullopt;
        std::string secret;
        for (char c : blob.substr(head.size())) secret += static_cast<char>(c ^ 0x5C);
        return secret;
    }

private:
    std::string owner_;
};

class RecordingClipboard : public Clipboard {
public:
    std::string rtf, plain;
    void putText(const std::string& richText, const std::string& plainText) override {
        rtf = richText;
        plain = plainText;
    }
};

}  // namespace platform::headless
