/*
 * Reads two 32-bit values from the raw bytes of a PE executable: the time stamp in the root header
 * of its resource section, and the upper half of the product version. Both start from the section
 * table, found through the file's headers. For the version, the resource tree is then followed
 * from type to language, and the address at its leaf is mapped back to a place in the file.
 * Numbers are read through two bounds-checked helpers that give nothing past the end.
 */
#include "executable_image.h"

#include <vector>

namespace platform {

namespace {

constexpr std::size_t kPeHeaderPointer = 60;
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kDirectoryHeaderSize = 16;
constexpr std::size_t kDirectoryEntrySize = 8;
constexpr std::uint32_t kSubdirectory = 0x80000000;
constexpr std::uint32_t kVersionType = 16;  // the resource type of version information
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;

std::optional<std::uint32_t> read32(std::string_view bytes, std::size_t offset) {
    // The offset is compared first so that the subtraction cannot wrap; offset + 4 could, for a
    // huge offset.
    if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
    std::uint32_t value = 0;
    // Little-endian, taken from the highest byte down: 78 56 34 12 gives 0x12345678. The cast
    // keeps bytes from 0x80 up from being sign-extended over the rest.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

std::optional<std::uint16_t> read16(std::string_view bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 2) return std::nullopt;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

struct Section {
    // A view into the image, so a Section is valid only while the image's bytes are.
    std::string_view name;
    std::uint32_t virtualAddress = 0, virtualSize = 0, rawOffset = 0, rawSize = 0;
};

// The section table. The optional header's size comes from the file header,
// as it differs between 32-bit (224 bytes) and 64-bit (240) executables.
std::optional<std::vector<Section>> sectionsOf(std::string_view image) {
    if (image.substr(0, 2) != "MZ") return std::nullopt;
    const auto peHeader = read32(image, kPeHeaderPointer);
    if (!peHeader || image.substr(*peHeader, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
    const std::size_t fileHeader = std::size_t{*peHeader} + 4;
    const auto count = read16(image, fileHeader + 2);
    const auto optionalSize = read16(image, fileHeader + 16);
    if (!count || !optionalSize) return std::nullopt;
    // With the PE header at 128, the file header is at 132, and a 240-byte optional header puts
    // the table at 132 + 20 + 240 = 392.
    const std::size_t table = fileHeader + kFileHeaderSize + *optionalSize;
    std::vector<Section> sections;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::size_t header = table + i * kSectionHeaderSize;
        // The whole 40-byte header must lie in the image; the unchecked dereferences of read32
        // below rely on this.
        if (header > image.size() || image.size() - header < kSectionHeaderSize) return std::nullopt;
        std::string_view name = image.substr(header, 8);
        // Short names are padded with NULs. A name of eight characters has none, and find's npos
        // then keeps all eight.
        name = name.substr(0, name.find('\0'));
        // The values follow the order of Section's fields, not their order in the file.
        sections.push_back({name, *read32(image, header + 12), *read32(image, header + 8), *read32(image, header + 20),
                            *read32(image, header + 16)});
    }
    return sections;
}

std::optional<Section> resourceSection(std::string_view image) {
    const auto sections = sectionsOf(image);
    if (!sections) return std::nullopt;
    for (const Section& section : *sections)
        if (section.name == ".rsrc") return section;
    return std::nullopt;
}

// The file offset of an address of the loaded image.
std::optional<std::size_t> fileOffset(const std::vector<Section>& sections, std::uint32_t address) {
    for (const Section& section : sections) {
        // The sizes differ either way: the file pads a section to its alignment, while memory may
        // extend it with zeros.
        const std::uint32_t extent = section.virtualSize > section.rawSize ? section.virtualSize : section.rawSize;
        // The first test keeps the unsigned subtraction from wrapping. With a section at 0x5000
        // stored from 0x3000, address 0x5120 is found at 0x3120.
        if (address >= section.virtualAddress && address - section.virtualAddress < extent)
            return std::size_t{section.rawOffset} + (address - section.virtualAddress);
    }
    return std::nullopt;
}

// The target of a directory's entry with this id (any id for nothing), as
// an offset from the start of the resource section.
std::optional<std::uint32_t> entryOf(std::string_view resources, std::uint32_t directory,
                                     std::optional<std::uint32_t> id) {
    // Named entries come first in a directory, then the numbered ones, each group with its own
    // count.
    const auto named = read16(resources, directory + 12);
    const auto numbered = read16(resources, directory + 14);
    if (!named || !numbered) return std::nullopt;
    for (std::size_t i = 0; i < std::size_t{*named} + *numbered; ++i) {
        const std::size_t entry = directory + kDirectoryHeaderSize + i * kDirectoryEntrySize;
        const auto name = read32(resources, entry);
        const auto target = read32(resources, entry + 4);
        if (!name || !target) return std::nullopt;
        // An id is compared only past the named entries, whose first field locates a string and
        // could equal the id by chance.
        if (!id || (i >= *named && *name == *id)) return target;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> buildStampOffset(std::string_view image) {
    const auto section = resourceSection(image);
    if (!section) return std::nullopt;
    const std::size_t header = section->rawOffset;
    if (header > image.size() || image.size() - header < kDirectoryHeaderSize) return std::nullopt;
    // Skips the directory's 4-byte characteristics field. The result counts from the start of the
    // image, and the check above ensures that the stamp's four bytes are there.
    return header + 4;
}

std::optional<std::uint32_t> buildStamp(std::string_view image) {
    const auto offset = buildStampOffset(image);
    return offset ? read32(image, *offset) : std::nullopt;
}

std::optional<std::uint32_t> productVersion(std::string_view image) {
    const auto sections = sectionsOf(image);
    const auto section = resourceSection(image);
    if (!sections || !section || section->rawOffset > image.size()) return std::nullopt;
    const std::string_view resources = image.substr(section->rawOffset);
    // Type, then name, then language: the first of each below the version type.
    std::optional<std::uint32_t> target = entryOf(resources, 0, kVersionType);
    for (int level = 0; level < 2 && target; ++level) {
        // The high bit marks a target that is another directory; it is masked off to get the
        // offset. Both the type and the name must lead to one, and the language below them must
        // not.
        if (!(*target & kSubdirectory)) return std::nullopt;
        target = entryOf(resources, *target & ~kSubdirectory, std::nullopt);
    }
    if (!target || (*target & kSubdirectory)) return std::nullopt;
    // The leaf starts with an address in the loaded image, unlike the directory offsets, which
    // count from the section's start, so it has to go through the section table.
    const auto dataAddress = read32(resources, *target);
    const auto data = dataAddress ? fileOffset(*sections, *dataAddress) : std::nullopt;
    if (!data) return std::nullopt;
    // VS_VERSIONINFO: three 16-bit fields, the key "VS_VERSION_INFO" with its
    // NUL in UTF-16, padding to 32 bits, then the fixed information.
    const std::size_t fixed = *data + 40;
    // The fields take 6 bytes and the key 16 units of 2, making 38, padded to 40. The signature
    // confirms that the fixed information really starts there.
    if (read32(image, fixed) != kFixedInfoSignature) return std::nullopt;
    // Major version in the high 16 bits, minor in the low: 0x00020005 is 2.5. The lower half of
    // the product version, in the next four bytes, is not read.
    return read32(image, fixed + 16);
}

}  // namespace platform
