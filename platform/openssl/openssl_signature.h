#pragma once
#include <string>
#include <string_view>

#include "platform/signature.h"

// ECDSA P-256 through OpenSSL: the host's signature check, and the maker's
// keys and signatures. Host builds only.
namespace platform::openssl {

class OpenSslSignatureCheck final : public SignatureCheck {
public:
    bool verify(std::string_view publicKey, std::string_view message, std::string_view signature) override;
};

struct KeyPair {
    std::string privatePem;  // PKCS #8
    std::string publicKey;   // the 65-byte uncompressed point
};

// Each throws std::runtime_error when OpenSSL refuses.
KeyPair makeKeyPair();
std::string publicKeyOf(std::string_view privatePem);
// The signature as r || s, 32 bytes each.
std::string sign(std::string_view privatePem, std::string_view message);

}  // namespace platform::openssl
