/*
 * Reads a ZIP archive held in memory in two steps. readZipDirectory() finds the end record from
 * the back, walks the central directory and returns entries whose offsets and sizes were checked
 * against the archive. readZipEntry() then unpacks one entry in pieces of up to 64 KiB, checking
 * length and CRC. The second step relies on the first one's checks, so it needs an entry from
 * there and the same archive bytes. Malformed input ends in a DamagedArchive exception, while a
 * sink that stops gives false.
 */
#include "updater/package/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "platform/text.h"
#include "platform/file_tree.h"

namespace tilvar::updater::package {

namespace {

// Values as read little-endian: 0x04034b50 is stored as the bytes 50 4B 03 04, "PK" and two more.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::size_t kEndSize = 22, kZip64LocatorSize = 20, kZip64EndSize = 56;
constexpr std::size_t kCentralHeaderSize = 46, kLocalHeaderSize = 30;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kEncryptedFlag = 0x0001, kUtf8Flag = 0x0800;
constexpr std::uint16_t kStored = 0, kDeflated = 8;
constexpr std::size_t kPieceSize = 64 * 1024;

[[noreturn]] void damaged(const char* what) { throw DamagedArchive(what); }

// Little-endian fields at a checked position of the archive.
class Reader {
public:
    // A position equal to the size is allowed and leaves nothing to read. From here on at_ never
    // exceeds the size, which the subtractions in take() and bytes() depend on.
    Reader(std::string_view bytes, std::uint64_t at) : bytes_(bytes), at_(at) {
        if (at > bytes.size()) damaged("position outside the archive");
    }
    std::uint64_t take(int width) {
        // Comparing with what is left, rather than adding to at_, cannot overflow.
        if (bytes_.size() - at_ < static_cast<std::uint64_t>(width)) damaged("record cut short");
        std::uint64_t value = 0;
        // Starts at the last byte, the most significant one: 50 4B becomes 0x4B, then 0x4B50.
        for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes_[at_ + i]);
        at_ += width;
        return value;
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    std::uint64_t u64() { return take(8); }
    std::string_view bytes(std::uint64_t count) {
        // The count can come straight from the archive, so it is checked before the view is cut.
        if (bytes_.size() - at_ < count) damaged("record cut short");
        const std::string_view part = bytes_.substr(at_, count);
        at_ += count;
        return part;
    }
    std::uint64_t position() const { return at_; }

private:
    std::string_view bytes_;
    std::uint64_t at_;
};

// Where the central directory lies, from the ZIP64 end record if there is one, otherwise from the
// classic one.
struct Directory {
    std::uint64_t entries = 0, size = 0, offset = 0;
    std::uint64_t end = 0;  // where the directory must stop: the first end record
};

// The end record must close the archive exactly, its comment included: bytes
// after it are not part of any archive this reader accepts.
Directory findDirectory(std::string_view archive) {
    if (archive.size() < kEndSize) damaged("too short for an archive");
    // A comment is at most 65535 bytes long, so the end record cannot start further back than
    // this.
    const std::size_t lowest = archive.size() > kEndSize + 0xFFFF ? archive.size() - kEndSize - 0xFFFF : 0;
    // Counting starts one too high because the test decrements before the body runs. Positions
    // from size - 22 down to `lowest` are tried, and an unsigned 0 ends the loop without being
    // used after it wraps.
    for (std::size_t at = archive.size() - kEndSize + 1; at-- > lowest;) {
        Reader end(archive, at);
        if (end.u32() != kEndSignature) continue;
        const std::uint16_t disk = end.u16(), directoryDisk = end.u16();
        const std::uint16_t diskEntries = end.u16(), entries = end.u16();
        const std::uint32_t size = end.u32(), offset = end.u32();
        const std::uint16_t commentLength = end.u16();
        // The signature bytes may also turn up inside a comment or file data, so a mismatch here
        // continues the search instead of failing.
        if (at + kEndSize + commentLength != archive.size()) continue;
        Directory directory{entries, size, offset, at};
        // A ZIP64 locator, when present, stands directly before the classic end record.
        if (at >= kZip64LocatorSize) {
            Reader locator(archive, at - kZip64LocatorSize);
            if (locator.u32() == kZip64LocatorSignature) {
                if (locator.u32() != 0) damaged("split archive");
                const std::uint64_t zip64End = locator.u64();
                // The 56-byte record must fit before the locator. The first comparison keeps the
                // subtraction in the second from wrapping.
                if (zip64End > at - kZip64LocatorSize || at - kZip64LocatorSize - zip64End < kZip64EndSize)
                    damaged("ZIP64 end record out of place");
                Reader record(archive, zip64End);
                if (record.u32() != kZip64EndSignature) damaged("ZIP64 end record missing");
                record.u64();  // record size
                record.u16();  // made by
                record.u16();  // needed
                if (record.u32() != 0 || record.u32() != 0) damaged("split archive");
                const std::uint64_t zip64DiskEntries = record.u64();
                directory.entries = record.u64();
                directory.size = record.u64();
                directory.offset = record.u64();
                // With ZIP64 the directory stops at this record, which comes before the classic
                // one.
                directory.end = zip64End;
                if (zip64DiskEntries != directory.entries) damaged("split archive");
                return directory;
            }
        }
        // Checked for classic archives only: a ZIP64 archive has returned by now, and its 16-bit
        // counts may just be saturated.
        if (disk != 0 || directoryDisk != 0 || diskEntries != entries) damaged("split archive");
        return directory;
    }
    damaged("no end record");
}

// The fields the ZIP64 extra block replaces are those saturated in the header.
void readZip64Extra(std::string_view extra, ZipEntry& entry, std::uint64_t& localOffset, bool sizeFull,
                    bool compressedFull, bool offsetFull) {
    Reader reader(extra, 0);
    // An id and a length need four bytes; a shorter remainder is ignored.
    while (reader.position() + 4 <= extra.size()) {
        const std::uint16_t id = reader.u16(), length = reader.u16();
        // A reader of its own keeps the fields from running past the block into the next one.
        Reader block(reader.bytes(length), 0);
        if (id != kZip64ExtraId) continue;
        // The block holds just the saturated fields, in this order. If only the offset is
        // saturated, its first eight bytes are the offset, so reading an unflagged field would
        // shift the rest.
        if (sizeFull) entry.size = block.u64();
        if (compressedFull) entry.compressedSize = block.u64();
        if (offsetFull) localOffset = block.u64();
        return;
    }
    // A saturated value without its 64-bit replacement is not a real size or offset.
    if (sizeFull || compressedFull || offsetFull) damaged("ZIP64 sizes missing");
}

// Names without the UTF-8 flag are in the IBM PC code page.
std::string decodeName(std::string_view raw, bool utf8) {
    static constexpr std::array<char16_t, 128> kCp437 = {
        u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
        u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
        u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
        u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
        u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
        u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
        u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
        u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0'};
    if (utf8) {
        const std::u32string points = platform::decodeUtf8(raw);
        // The name must survive decoding and encoding byte for byte, otherwise it is refused.
        if (platform::encodeUtf8(points) != raw) damaged("name is not UTF-8");
        return std::string(raw);
    }
    std::u32string points;
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        // The table starts at 0x80, so byte 0x81 takes index 1, "ü"; lower bytes are plain ASCII.
        points += byte < 0x80 ? char32_t{byte} : char32_t{kCp437[byte - 0x80]};
    }
    return platform::encodeUtf8(points);
}

// Read-only, hidden, system and archive as the archiver stored them; a Unix
// archiver's mode without the owner's write bit also reads as read-only.
std::uint32_t attributesOf(std::uint16_t madeBy, std::uint32_t external) {
    constexpr std::uint32_t kKept =
        platform::kReadOnlyAttribute | platform::kHiddenAttribute | platform::kSystemAttribute | platform::kArchiveAttribute;
    std::uint32_t attributes = external & kKept;
    const std::uint32_t mode = external >> 16;
    // Host 3 is Unix, with the mode in the upper 16 bits. Mode 0444 lacks the 0200 bit and becomes
    // read-only, 0644 does not; a mode of 0 means none was stored.
    if (madeBy >> 8 == 3 && mode != 0 && !(mode & 0200)) attributes |= platform::kReadOnlyAttribute;
    return attributes;
}

// The local header repeats what the directory says; only its own name and
// extra lengths matter here, to find where the data starts.
std::uint64_t dataOffsetOf(std::string_view archive, std::uint64_t localOffset, const ZipEntry& entry,
                           std::uint64_t directoryOffset) {
    Reader local(archive, localOffset);
    if (local.u32() != kLocalHeaderSignature) damaged("local header missing");
    // Skips 22 bytes after the signature, to offset 26, where the two lengths stand.
    local.bytes(kLocalHeaderSize - 8);
    const std::uint16_t nameLength = local.u16(), extraLength = local.u16();
    local.bytes(static_cast<std::uint64_t>(nameLength) + extraLength);
    const std::uint64_t data = local.position();
    // The data must end before the directory begins. readZipEntry() cuts its view from these
    // values without checking them again.
    if (data > directoryOffset || directoryOffset - data < entry.compressedSize) damaged("data overlaps the directory");
    return data;
}

}  // namespace

std::vector<ZipEntry> readZipDirectory(std::string_view archive, const ZipLimits& limits) {
    const Directory directory = findDirectory(archive);
    // Refused before the loop, so a huge count costs no work or memory.
    if (directory.entries > limits.maxEntries) damaged("too many entries");
    // The directory must fill the space up to its end record exactly; the first test keeps the
    // subtraction from wrapping.
    if (directory.offset > directory.end || directory.end - directory.offset != directory.size)
        damaged("directory out of place");
    Reader reader(archive, directory.offset);
    std::vector<ZipEntry> entries;
    std::uint64_t totalSize = 0;
    for (std::uint64_t i = 0; i < directory.entries; ++i) {
        if (reader.u32() != kCentralHeaderSignature) damaged("directory entry missing");
        ZipEntry entry;
        const std::uint16_t madeBy = reader.u16();
        reader.u16();  // version needed
        const std::uint16_t flags = reader.u16();
        entry.method = reader.u16();
        reader.u32();  // time and date
        entry.crc = reader.u32();
        entry.compressedSize = reader.u32();
        entry.size = reader.u32();
        const std::uint16_t nameLength = reader.u16(), extraLength = reader.u16(), commentLength = reader.u16();
        const std::uint16_t disk = reader.u16();
        reader.u16();  // internal attributes
        const std::uint32_t external = reader.u32();
        std::uint64_t localOffset = reader.u32();
        entry.name = decodeName(reader.bytes(nameLength), flags & kUtf8Flag);
        // Noted before readZip64Extra() overwrites the fields, since these flags tell it which
        // ones to replace.
        const bool sizeFull = entry.size == 0xFFFFFFFF, compressedFull = entry.compressedSize == 0xFFFFFFFF;
        const bool offsetFull = localOffset == 0xFFFFFFFF;
        readZip64Extra(reader.bytes(extraLength), entry, localOffset, sizeFull, compressedFull, offsetFull);
        reader.bytes(commentLength);
        if (disk != 0 && disk != 0xFFFF) damaged("split archive");
        if (flags & kEncryptedFlag) damaged("encrypted entry");
        if (entry.method != kStored && entry.method != kDeflated) damaged("unknown compression");
        // Stored data is copied as it is, so both sizes must agree.
        if (entry.method == kStored && entry.compressedSize != entry.size) damaged("stored sizes differ");
        entry.isFolder = !entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\');
        entry.attributes = attributesOf(madeBy, external);
        // Comes after the ZIP64 values are in place, as it needs the final offset and compressed
        // size.
        entry.dataOffset = dataOffsetOf(archive, localOffset, entry, directory.offset);
        // The total never passes the limit, so the subtraction cannot wrap. With a limit of 100
        // and 70 used, 30 more bytes fit and 31 are refused.
        if (entry.size > limits.maxTotalSize - totalSize) damaged("unpacked size over the limit");
        totalSize += entry.size;
        entries.push_back(std::move(entry));
    }
    // The entries may not end short of the directory's end or run past it.
    if (reader.position() != directory.end) damaged("directory size differs");
    return entries;
}

// Pieces reach the sink before the CRC is known, so the caller must treat what it received as
// unfinished until this returns true.
bool readZipEntry(std::string_view archive, const ZipEntry& entry,
                  const std::function<bool(std::string_view piece)>& sink) {
    const std::string_view data = archive.substr(entry.dataOffset, entry.compressedSize);
    std::uint64_t produced = 0;
    uLong crc = crc32(0, nullptr, 0);
    const auto hand = [&](std::string_view piece) {
        produced += piece.size();
        // Tested before the sink sees the piece, so it never gets more than entry.size bytes,
        // however far the data would expand.
        if (produced > entry.size) damaged("more data than the directory says");
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(piece.data()), piece.size());
        return sink(piece);
    };
    if (entry.method == kStored) {
        for (std::size_t at = 0; at < data.size(); at += kPieceSize)
            if (!hand(data.substr(at, kPieceSize))) return false;
    } else {
        z_stream stream{};
        // Negative window bits select raw deflate, since ZIP entries have no zlib header or
        // trailer.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) damaged("inflate cannot start");
        // Frees the inflate state on every way out, including a thrown DamagedArchive and a sink
        // that stops.
        struct End {
            z_stream& stream;
            ~End() { inflateEnd(&stream); }
        } end{stream};
        std::string piece(kPieceSize, '\0');
        std::size_t fed = 0;
        for (int status = Z_OK; status != Z_STREAM_END;) {
            if (stream.avail_in == 0 && fed < data.size()) {
                // zlib counts input in a 32-bit field, so larger data is fed in chunks of at most
                // 1 GiB.
                const std::size_t chunk = std::min<std::size_t>(data.size() - fed, 1u << 30);
                stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + fed));
                stream.avail_in = static_cast<uInt>(chunk);
                fed += chunk;
            }
            stream.next_out = reinterpret_cast<Bytef*>(piece.data());
            stream.avail_out = static_cast<uInt>(piece.size());
            status = inflate(&stream, Z_NO_FLUSH);
            // When the input runs out early, inflate() makes no progress and returns Z_BUF_ERROR,
            // which ends the loop here instead of repeating forever.
            if (status != Z_OK && status != Z_STREAM_END) damaged("deflated data broken or cut short");
            const std::size_t got = piece.size() - stream.avail_out;
            // A call may use input without producing output; such empty rounds are not passed on.
            if (got != 0 && !hand(std::string_view(piece.data(), got))) return false;
        }
    }
    // Too much data was caught in `hand`, so only a shortfall can remain here.
    if (produced != entry.size) damaged("less data than the directory says");
    if (crc != entry.crc) damaged("CRC differs");
    return true;
}

}  // namespace tilvar::updater::package
