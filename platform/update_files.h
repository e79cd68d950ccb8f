#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// File attributes as Windows numbers them; the ones an update keeps.
enum FileAttribute : std::uint32_t {
    kReadOnlyAttribute = 0x01,
    kHiddenAttribute = 0x02,
    kSystemAttribute = 0x04,
    kArchiveAttribute = 0x20,
};

// One file being written. Dropped before `finish`, the part written stays:
// a failed extraction removes its whole folder anyway.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual bool write(std::string_view bytes) = 0;
    // Closes the file and gives it the attributes (FileAttribute bits).
    virtual bool finish(std::uint32_t attributes) = 0;
};

// The file operations of extracting and installing an update. Each returns
// false, or null, when the system refuses it.
class UpdateFiles {
public:
    virtual ~UpdateFiles() = default;
    // Creates the file, replacing one of the same name whatever its attributes.
    virtual std::unique_ptr<FileWriter> create(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;
    // Copies with the source's attributes, replacing an existing target. A
    // read-only target or one in use (a running program) refuses it. Whole or
    // nothing: a failed copy leaves the target as it was.
    virtual bool copy(const std::string& from, const std::string& to) = 0;
    // Renames a kept file back over its target, whatever the target's attributes.
    virtual bool putBack(const std::string& kept, const std::string& target) = 0;
    // Deletes the file, also when it is read-only.
    virtual bool remove(const std::string& path) = 0;
};

}  // namespace platform
