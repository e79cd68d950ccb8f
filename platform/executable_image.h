#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Facts read from the bytes of a Windows executable (32- or 64-bit), with no
// help from the system, so that the same code runs on the build machine.
// Every reader answers nothing for a file that is cut short or malformed.
namespace platform {

// Where in the file the time stamp of the top resource directory lies: the
// build time, in the DOS date-time form, for executables that carry one.
std::optional<std::size_t> buildStampOffset(std::string_view image);
// The 32-bit value there; 0 when the build wrote none.
std::optional<std::uint32_t> buildStamp(std::string_view image);

// The most significant word of the product version in the file's version
// resource: major version in the high 16 bits, minor in the low.
std::optional<std::uint32_t> productVersion(std::string_view image);

}  // namespace platform
