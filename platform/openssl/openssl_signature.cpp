/*
 * Signs and checks messages with ECDSA over SHA-256, and makes the keys for it. Callers see
 * fixed-size raw forms, a 65-byte point and a 64-byte signature, while OpenSSL works with key
 * objects and DER, so most of the code converts between the two. sign() turns DER into r || s and
 * verify() turns it back, so both must agree on the layout. Bad input makes verify() return false,
 * whereas the key and signing functions throw through fail().
 */
#include "platform/openssl/openssl_signature.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

namespace platform::openssl {

namespace {

// A P-256 number takes 256 / 8 = 32 bytes, hence 2 * 32 = 64 for a signature and 1 + 64 = 65 for a
// point with its leading format byte.
constexpr std::size_t kCoordinateSize = 32;

// Makes a C free function into a deleter type without state, so each handle below is released on
// every way out, exceptions included.
template <auto Free>
struct Freer {
    template <typename T>
    void operator()(T* object) const noexcept {
        Free(object);
    }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Freer<EVP_PKEY_CTX_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Freer<EVP_MD_CTX_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO_free>>;
using Signature = std::unique_ptr<ECDSA_SIG, Freer<ECDSA_SIG_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Freer<OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Freer<OSSL_PARAM_free>>;

// OPENSSL_free is a macro and cannot be a template argument; this function stands in for it.
void freeOpenSsl(unsigned char* memory) { OPENSSL_free(memory); }

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string("OpenSSL: ") + what); }

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

Key readPrivateKey(std::string_view pem) {
    // The BIO reads the caller's memory without copying it, so the PEM text must stay alive until
    // the key is parsed.
    const Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || !EVP_PKEY_is_a(key.get(), "EC")) fail("not an EC private key");
    return key;
}

std::string encodedPoint(EVP_PKEY* key) {
    std::string point(1 + 2 * kCoordinateSize, '\0');
    std::size_t length = 0;
    // A compressed point would fill just 33 of the 65 bytes, so the length is compared as well as
    // the result of the call.
    if (!EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, reinterpret_cast<unsigned char*>(point.data()),
                                         point.size(), &length) ||
        length != point.size())
        fail("no uncompressed P-256 public key");
    return point;
}

// A key from the point alone; the point is checked to lie on the curve.
Key publicKeyFrom(std::string_view point) {
    const ParamBuilder builder(OSSL_PARAM_BLD_new());
    if (!builder ||
        !OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) ||
        !OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()))
        return nullptr;
    const Params params(OSSL_PARAM_BLD_to_param(builder.get()));
    const KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0 ||
        EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        return nullptr;
    // The key gets its owner before the check, so that a rejected point does not leak it.
    Key result(key);
    const KeyContext check(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) <= 0) return nullptr;
    return result;
}

}  // namespace

bool OpenSslSignatureCheck::verify(std::string_view publicKey, std::string_view message, std::string_view signature) {
    // The size is tested first, so reading the format byte of an empty key cannot happen; 0x04
    // marks an uncompressed point.
    if (publicKey.size() != 1 + 2 * kCoordinateSize || publicKey[0] != '\x04' ||
        signature.size() != 2 * kCoordinateSize)
        return false;
    const Key key = publicKeyFrom(publicKey);
    if (!key) return false;
    // OpenSSL takes the DER form of (r, s).
    Signature pair(ECDSA_SIG_new());
    BIGNUM* r = BN_bin2bn(bytesOf(signature), kCoordinateSize, nullptr);
    BIGNUM* s = BN_bin2bn(bytesOf(signature) + kCoordinateSize, kCoordinateSize, nullptr);
    // ECDSA_SIG_set0 takes over r and s when it succeeds. Until then they belong to this function
    // and are freed here; BN_free accepts null.
    if (!pair || !r || !s || !ECDSA_SIG_set0(pair.get(), r, s)) {
        BN_free(r);
        BN_free(s);
        return false;
    }
    // A null pointer tells i2d_ECDSA_SIG to allocate the buffer itself, which derOwner then frees.
    unsigned char* der = nullptr;
    const int derLength = i2d_ECDSA_SIG(pair.get(), &der);
    if (derLength <= 0) return false;
    const std::unique_ptr<unsigned char, Freer<freeOpenSsl>> derOwner(der);
    const DigestContext context(EVP_MD_CTX_new());
    // The results are compared with 1 because OpenSSL may report an error as a negative number,
    // which a plain truth test would take for a valid signature.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), der, derLength, bytesOf(message), message.size()) == 1;
}

KeyPair makeKeyPair() {
    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key) fail("key generation");
    const Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || !PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
        fail("writing the private key");
    char* data = nullptr;
    // The pointer leads into the BIO's own memory, so the text is copied out while the BIO is
    // alive.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return {std::string(data, static_cast<std::size_t>(length)), encodedPoint(key.get())};
}

std::string publicKeyOf(std::string_view privatePem) { return encodedPoint(readPrivateKey(privatePem).get()); }

std::string sign(std::string_view privatePem, std::string_view message) {
    const Key key = readPrivateKey(privatePem);
    const DigestContext context(EVP_MD_CTX_new());
    std::size_t derLength = 0;
    // With no output buffer the call gives the largest size the signature may take; the second
    // call below sets derLength to the bytes really written.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &derLength, bytesOf(message), message.size()) != 1)
        fail("signing");
    std::string der(derLength, '\0');
    unsigned char* out = reinterpret_cast<unsigned char*>(der.data());
    if (EVP_DigestSign(context.get(), out, &derLength, bytesOf(message), message.size()) != 1) fail("signing");
    // d2i_ECDSA_SIG moves the pointer it is given, so it gets one of its own.
    const unsigned char* in = out;
    const Signature pair(d2i_ECDSA_SIG(nullptr, &in, static_cast<long>(derLength)));
    if (!pair) fail("reading the signature");
    std::string raw(2 * kCoordinateSize, '\0');
    auto* rawBytes = reinterpret_cast<unsigned char*>(raw.data());
    // Padding keeps both halves in place: an r of 31 significant bytes gets one leading zero, and
    // s still starts at byte 32.
    if (BN_bn2binpad(ECDSA_SIG_get0_r(pair.get()), rawBytes, kCoordinateSize) != kCoordinateSize ||
        BN_bn2binpad(ECDSA_SIG_get0_s(pair.get()), rawBytes + kCoordinateSize, kCoordinateSize) != kCoordinateSize)
        fail("signature of the wrong size");
    return raw;
}

}  // namespace platform::openssl
