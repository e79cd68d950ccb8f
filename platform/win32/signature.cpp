/*
 * Checks an ECDSA P-256 signature over the SHA-256 digest of a message, using the Windows CNG
 * library. verify first checks the shapes of key and signature, then has sha256 digest the
 * message, imports the key and compares. Any failure on the way gives false, the same answer as a
 * wrong signature.
 */
#include "platform/win32/handles.h"

#include <bcrypt.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/backends.h"

namespace platform::win32 {

namespace {

struct CloseAlgorithm {
    void operator()(BCRYPT_ALG_HANDLE algorithm) const noexcept { BCryptCloseAlgorithmProvider(algorithm, 0); }
};
struct DestroyKey {
    void operator()(BCRYPT_KEY_HANDLE key) const noexcept { BCryptDestroyKey(key); }
};
struct DestroyHash {
    void operator()(BCRYPT_HASH_HANDLE hash) const noexcept { BCryptDestroyHash(hash); }
};
using Algorithm = Unique<BCRYPT_ALG_HANDLE, CloseAlgorithm>;
using CryptKey = Unique<BCRYPT_KEY_HANDLE, DestroyKey>;
using Hash = Unique<BCRYPT_HASH_HANDLE, DestroyHash>;

constexpr std::size_t kCoordinateSize = 32, kDigestSize = 32;

// An NTSTATUS is negative for warnings and errors; zero and the informational codes above it pass.
bool succeeded(NTSTATUS status) { return status >= 0; }

bool sha256(std::string_view message, unsigned char (&digest)[kDigestSize]) {
    // Declared before the hash so that it is destroyed after it; verify keeps the same order for
    // its key.
    Algorithm algorithm;
    Hash hash;
    if (!succeeded(BCryptOpenAlgorithmProvider(algorithm.put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
        !succeeded(BCryptCreateHash(algorithm.get(), hash.put(), nullptr, 0, nullptr, 0, 0)))
        return false;
    while (!message.empty()) {
        // The call takes a 32-bit length, so long messages go in pieces of at most 1 GiB: 2.5 GiB
        // takes three rounds. An empty message skips the loop and gets the digest of no data.
        const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(message.size(), 1u << 30));
        auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(message.data()));
        if (!succeeded(BCryptHashData(hash.get(), bytes, chunk, 0))) return false;
        message.remove_prefix(chunk);
    }
    return succeeded(BCryptFinishHash(hash.get(), digest, kDigestSize, 0));
}

class CngSignatureCheck final : public SignatureCheck {
public:
    bool verify(std::string_view publicKey, std::string_view message, std::string_view signature) override {
        // The key must be an uncompressed point of 65 bytes: the byte 4, then X and Y of 32 bytes
        // each. The signature is the bare r and s, 64 bytes together, not a DER structure.
        if (publicKey.size() != 1 + 2 * kCoordinateSize || publicKey[0] != '\x04' ||
            signature.size() != 2 * kCoordinateSize)
            return false;
        unsigned char digest[kDigestSize];
        if (!sha256(message, digest)) return false;

        // The key blob is the header followed by X and Y, as in the point.
        std::vector<unsigned char> blob(sizeof(BCRYPT_ECCKEY_BLOB) + 2 * kCoordinateSize);
        const BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, kCoordinateSize};
        std::memcpy(blob.data(), &header, sizeof header);
        // Skips the leading byte 4, which the blob has no place for.
        std::memcpy(blob.data() + sizeof header, publicKey.data() + 1, 2 * kCoordinateSize);
        Algorithm algorithm;
        CryptKey key;
        if (!succeeded(BCryptOpenAlgorithmProvider(algorithm.put(), BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0)) ||
            !succeeded(BCryptImportKeyPair(algorithm.get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, key.put(), blob.data(),
                                           static_cast<ULONG>(blob.size()), 0)))
            return false;
        // A copy, because the call takes a pointer to bytes that are not const.
        std::vector<unsigned char> rs(signature.begin(), signature.end());
        return BCryptVerifySignature(key.get(), nullptr, digest, kDigestSize, rs.data(), static_cast<ULONG>(rs.size()),
                                     0) == 0;
    }
};

}  // namespace

std::unique_ptr<SignatureCheck> makeSignatureCheck() { return std::make_unique<CngSignatureCheck>(); }

}  // namespace platform::win32
