#pragma once
#include <string_view>

namespace tilvar::updater::package {

// The public key update archives must be signed with: the 65-byte
// uncompressed P-256 point from the key file named at build time.
std::string_view trustedUpdateKey();

}  // namespace tilvar::updater::package
