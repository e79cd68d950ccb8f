#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tilvar::updater::package {

// The archive is not one this reader extracts whole: cut short, inconsistent,
// encrypted, a compression other than stored or deflated, beyond the limits.
class DamagedArchive : public std::runtime_error {
public:
    explicit DamagedArchive(const std::string& what) : std::runtime_error(what) {}
};

struct ZipLimits {
    std::uint64_t maxEntries = 10'000;
    std::uint64_t maxTotalSize = 512ull << 20;  // of all files unpacked
};

struct ZipEntry {
    std::string name;  // UTF-8, with its folders as stored
    bool isFolder = false;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0, size = 0;
    std::uint64_t dataOffset = 0;  // where the stored or deflated bytes start
    std::uint32_t attributes = 0;  // platform::FileAttribute bits
};

// The archive's central directory, every entry's data found inside the
// archive. Throws DamagedArchive.
std::vector<ZipEntry> readZipDirectory(std::string_view archive, const ZipLimits& limits = {});

// Hands the entry's unpacked bytes to `sink` in pieces, then checks their
// size and CRC. Returns false as soon as `sink` does (the caller stopped);
// throws DamagedArchive.
bool readZipEntry(std::string_view archive, const ZipEntry& entry,
                  const std::function<bool(std::string_view piece)>& sink);

}  // namespace tilvar::updater::package
