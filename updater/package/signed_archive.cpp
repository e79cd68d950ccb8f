/*
 * Splits, checks and builds archives whose ZIP comment holds a signature. Checking cuts the
 * fixed-size comment off the end, decodes its hex and verifies it over the version and the
 * remaining bytes. Making one runs the other way: coveredPartOf() prepares the bytes,
 * signedMessage() joins them to the version for signing, and appendSignature() adds the comment.
 */
#include "updater/package/signed_archive.h"

namespace tilvar::updater::package {

namespace {

constexpr std::size_t kEndSize = 22;
// 24 label characters and 128 hex digits make 152 bytes.
constexpr std::size_t kCommentSize = kSignatureLabel.size() + 2 * kSignatureSize;
constexpr std::string_view kEndSignature = "PK\x05\x06";
constexpr char kHexDigits[] = "0123456789abcdef";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Upper-case digits are refused too, so a signature has just one accepted spelling.
    return -1;
}

// The end record's last field, little-endian.
std::size_t commentLengthAt(std::string_view archive, std::size_t end) {
    return static_cast<unsigned char>(archive[end + 20]) | static_cast<unsigned char>(archive[end + 21]) << 8;
}

}  // namespace

std::optional<SignedArchive> splitSignedArchive(std::string_view archive) {
    if (archive.size() < kEndSize + kCommentSize) return std::nullopt;
    // The comment has a fixed size, so the end record can stand in one place only and no search is
    // needed.
    const std::size_t end = archive.size() - kCommentSize - kEndSize;
    if (archive.substr(end, 4) != kEndSignature || commentLengthAt(archive, end) != kCommentSize) return std::nullopt;
    const std::string_view comment = archive.substr(archive.size() - kCommentSize);
    if (!comment.starts_with(kSignatureLabel)) return std::nullopt;
    SignedArchive parts{archive.substr(0, archive.size() - kCommentSize), {}};
    // The length check above leaves exactly 128 digits after the label, so reading in pairs stays
    // inside the comment.
    for (std::size_t i = kSignatureLabel.size(); i < comment.size(); i += 2) {
        const int high = hexValue(comment[i]), low = hexValue(comment[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        parts.signature += static_cast<char>(high << 4 | low);
    }
    return parts;
}

std::string signedMessage(std::string_view version, std::string_view covered) {
    std::string message;
    message.reserve(version.size() + 1 + covered.size());
    // The line feed marks where the version ends; without it "1.2" before "3" would give the same
    // bytes as "1.23".
    message.append(version).append(1, '\n').append(covered);
    return message;
}

bool isSignedUpdate(std::string_view archive, std::string_view version, std::string_view publicKey,
                    platform::SignatureCheck& check) {
    const std::optional<SignedArchive> parts = splitSignedArchive(archive);
    return parts && check.verify(publicKey, signedMessage(version, parts->covered), parts->signature);
}

std::optional<std::string> coveredPartOf(std::string_view unsignedArchive) {
    if (unsignedArchive.size() < kEndSize) return std::nullopt;
    const std::size_t end = unsignedArchive.size() - kEndSize;
    if (unsignedArchive.substr(end, 4) != kEndSignature || commentLengthAt(unsignedArchive, end) != 0)
        return std::nullopt;
    std::string covered(unsignedArchive);
    // The length field is itself covered by the signature, so it must be set before signing: 152
    // is stored as 0x98, 0x00.
    covered[end + 20] = static_cast<char>(kCommentSize & 0xFF);
    covered[end + 21] = static_cast<char>(kCommentSize >> 8);
    return covered;
}

std::string appendSignature(std::string_view covered, std::string_view signature) {
    std::string archive(covered);
    archive += kSignatureLabel;
    for (const char c : signature) {
        // The cast keeps bytes from 0x80 up from becoming negative indexes; 0xA7 gives "a7".
        archive += kHexDigits[static_cast<unsigned char>(c) >> 4];
        archive += kHexDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return archive;
}

}  // namespace tilvar::updater::package
