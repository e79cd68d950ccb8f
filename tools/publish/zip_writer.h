#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace publish {

struct ZipInput {
    std::string name;  // UTF-8
    std::string bytes;
};

// A ZIP archive of deflated files, dated `dosDate`/`dosTime`, with an empty
// comment. Files and the archive stay below 4 GiB (no ZIP64 needed for an
// update). Throws std::runtime_error when zlib fails.
std::string makeZip(const std::vector<ZipInput>& files, std::uint16_t dosDate, std::uint16_t dosTime);

}  // namespace publish
