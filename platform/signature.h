#pragma once
#include <string_view>

namespace platform {

// Checks ECDSA signatures on the P-256 curve over a SHA-256 digest of the
// message. The public key is the 65-byte uncompressed point (0x04, X, Y), the
// signature the 64 bytes r || s, all numbers big-endian.
class SignatureCheck {
public:
    virtual ~SignatureCheck() = default;
    // False for a wrong signature, for a key or signature of the wrong shape,
    // and when the platform cannot check at all.
    virtual bool verify(std::string_view publicKey, std::string_view message, std::string_view signature) = 0;
};

}  // namespace platform
