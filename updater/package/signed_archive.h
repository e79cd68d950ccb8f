#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/signature.h"

namespace tilvar::updater::package {

// A signed update archive ends with its ZIP comment, this label followed by
// the signature's 64 bytes in lower-case hex. The signature covers the offered
// version, a line feed, and every byte of the archive before the comment, so
// neither the archive nor the version offered with it can be changed alone.
inline constexpr std::string_view kSignatureLabel = "Tilvar update signature ";
inline constexpr std::size_t kSignatureSize = 64;

struct SignedArchive {
    std::string_view covered;
    std::string signature;
};

// The parts of an archive that ends with a signature comment, or nothing.
std::optional<SignedArchive> splitSignedArchive(std::string_view archive);

std::string signedMessage(std::string_view version, std::string_view covered);

// True only when the archive carries a signature by `publicKey` over itself
// and `version`.
bool isSignedUpdate(std::string_view archive, std::string_view version, std::string_view publicKey,
                    platform::SignatureCheck& check);

// The maker's side. An archive whose end record closes it with an empty
// comment becomes the covered part, its comment length set for the signature
// (nothing when the archive does not end so); the signature then follows it.
std::optional<std::string> coveredPartOf(std::string_view unsignedArchive);
std::string appendSignature(std::string_view covered, std::string_view signature);

}  // namespace tilvar::updater::package
