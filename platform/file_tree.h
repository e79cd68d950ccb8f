#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// File attributes as Windows numbers them; the ones an update keeps.
enum FileAttribute : std::uint32_t {
    kReadOnlyAttribute = 0x01,
    kHiddenAttribute = 0x02,
    kSystemAttribute = 0x04,
    kArchiveAttribute = 0x20,
};

// A file being written; closed when the object goes, with normal attributes.
// Dropped before `finish`, the part written stays.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual bool write(std::string_view bytes) = 0;
    // Closes the file and gives it the attributes (FileAttribute bits).
    virtual bool finish(std::uint32_t attributes) = 0;
};

// Folders and whole files on local disks, for a program that keeps its own
// working folder and installs files into another. Paths use backslashes; no
// call throws. Each answers false, or nothing, when the system refuses it.
class FileTree {
public:
    struct Entry {
        std::string name;
        bool folder = false;
    };
    virtual ~FileTree() = default;
    virtual bool fileExists(const std::string& path) = 0;
    virtual bool folderExists(const std::string& path) = 0;
    // Every entry but "." and "..", hidden and system ones included;
    // nothing when the folder cannot be listed.
    virtual std::optional<std::vector<Entry>> list(const std::string& folder) = 0;
    // The folder with every missing parent.
    virtual bool createFolders(const std::string& folder) = 0;
    // Only an empty folder goes.
    virtual bool removeFolder(const std::string& folder) = 0;
    // Deletes the file, also a read-only one.
    virtual bool removeFile(const std::string& path) = 0;
    // Created anew, an existing file replaced whatever its attributes; null
    // when that fails.
    virtual std::unique_ptr<OutputFile> create(const std::string& path) = 0;
    // The whole file's bytes, or nothing when it cannot be read.
    virtual std::optional<std::string> read(const std::string& path) = 0;
    // Copies with the source's attributes, replacing an existing target. A
    // read-only target or one in use (a running program) refuses it. Whole or
    // nothing: a failed copy leaves the target as it was.
    virtual bool copy(const std::string& from, const std::string& to) = 0;
    // Renames a kept file back over its target, whatever the target's attributes.
    virtual bool putBack(const std::string& kept, const std::string& target) = 0;
    // Whether this account may create files in the folder (its access rules,
    // a read-only volume); false when the folder is missing.
    virtual bool canCreateIn(const std::string& folder) = 0;
    // Whether both paths name one existing folder, however each is spelt.
    virtual bool sameFolder(const std::string& first, const std::string& second) = 0;
};

}  // namespace platform
