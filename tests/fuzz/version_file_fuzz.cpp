// libFuzzer harness of the version file reader: any bytes the update
// location sends must read without a crash, and an offered version that
// parses is two numbers that are not newer than themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "updater/version_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tilvar::updater::VersionFile file = tilvar::updater::readVersionFile(bytes);
    if (const auto offered = tilvar::updater::parseVersion(file.version)) {
        if (offered->major < 0 || offered->minor < 0) std::abort();
        if (tilvar::updater::isNewer(*offered, *offered)) std::abort();
    }
    return 0;
}
