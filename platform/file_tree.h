#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file being written; closed when the object goes.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual bool write(std::string_view bytes) = 0;
};

// Folders and whole files on local disks, for a program that keeps its own
// working folder. Paths use backslashes; no call throws.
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
    virtual bool removeFile(const std::string& path) = 0;
    // Created anew, an existing file truncated; null when that fails.
    virtual std::unique_ptr<OutputFile> create(const std::string& path) = 0;
    // The whole file's bytes, or nothing when it cannot be read.
    virtual std::optional<std::string> read(const std::string& path) = 0;
};

}  // namespace platform
