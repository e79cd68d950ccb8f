// Any bytes as a signed update, and as key, message and signature of the
// check itself: never a crash, and never a yes to input no key signed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/openssl/openssl_signature.h"
#include "updater/package/signed_archive.h"

namespace {

// A fixed pair, made once: the fuzzer cannot forge its signatures, so any
// acceptance is a fault.
const platform::openssl::KeyPair& keys() {
    static const platform::openssl::KeyPair pair = platform::openssl::makeKeyPair();
    return pair;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    platform::openssl::OpenSslSignatureCheck check;
    if (tilvar::updater::package::isSignedUpdate(input, "1.1", keys().publicKey, check)) std::abort();
    // Key, signature and message straight from the input.
    if (size >= 65 + 64) {
        const std::string_view key = input.substr(0, 65), signature = input.substr(65, 64);
        const bool accepted = check.verify(key, input.substr(129), signature);
        if (accepted && key == keys().publicKey) std::abort();
    }
    return 0;
}
