/*
 * Builds a ZIP archive in memory. For each file, makeZip compresses the contents, appends a local
 * header, the name and the data to the archive, and collects the matching directory entry in a
 * second string. That directory and the end record follow the last file. The order of the put
 * calls is the file format itself, so moving one breaks the archive.
 */
#include "tools/publish/zip_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace publish {

namespace {

constexpr std::uint16_t kVersionNeeded = 20;  // deflate
constexpr std::uint16_t kUtf8Flag = 0x0800;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint32_t kArchiveAttribute = 0x20;

// Writes the lowest byte first whatever the host's byte order: 0x0800 in two bytes becomes 00 08.
// Bits beyond the width are dropped silently.
void put(std::string& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

std::string deflateRaw(const std::string& bytes) {
    z_stream stream{};
    // Negative window bits select raw deflate without zlib's header and checksum, as ZIP entries
    // require; makeZip stores its own CRC.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib: deflate cannot start");
    // deflateBound gives the worst-case size, so a single Z_FINISH call can complete the stream.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Comes before the status check so that zlib's state is freed when the function throws as
    // well.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("zlib: deflate failed");
    return out;
}

}  // namespace

std::string makeZip(const std::vector<ZipInput>& files, std::uint16_t dosDate, std::uint16_t dosTime) {
    std::string archive, directory;
    for (const ZipInput& file : files) {
        const std::string packed = deflateRaw(file.bytes);
        const auto crc = static_cast<std::uint32_t>(
            crc32_z(0, reinterpret_cast<const Bytef*>(file.bytes.data()), file.bytes.size()));
        // Taken before the local header is appended, since the directory entry must point at that
        // header; it is 0 for the first file.
        const std::uint64_t localOffset = archive.size();
        // The fields both headers share, from the version needed on.
        std::string common;
        put(common, kVersionNeeded, 2);
        put(common, kUtf8Flag, 2);
        put(common, kDeflated, 2);
        put(common, dosTime, 2);
        put(common, dosDate, 2);
        put(common, crc, 4);
        put(common, packed.size(), 4);
        put(common, file.bytes.size(), 4);
        put(common, file.name.size(), 2);
        put(common, 0, 2);  // extra

        put(archive, 0x04034b50, 4);
        archive += common;
        archive += file.name;
        archive += packed;

        put(directory, 0x02014b50, 4);
        put(directory, kVersionNeeded, 2);  // made by MS-DOS: the attributes are Windows ones
        directory += common;
        put(directory, 0, 2);  // comment
        put(directory, 0, 2);  // disk
        put(directory, 0, 2);  // internal attributes
        put(directory, kArchiveAttribute, 4);
        put(directory, localOffset, 4);
        directory += file.name;
    }
    // The offset must be read before the directory is appended, or it would point past it.
    const std::uint64_t directoryOffset = archive.size();
    archive += directory;
    put(archive, 0x06054b50, 4);
    put(archive, 0, 4);  // disks
    put(archive, files.size(), 2);
    put(archive, files.size(), 2);
    put(archive, directory.size(), 4);
    put(archive, directoryOffset, 4);
    put(archive, 0, 2);  // comment
    return archive;
}

}  // namespace publish
