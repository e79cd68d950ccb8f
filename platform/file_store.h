#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A file that replaces another only when it is whole: the bytes go to a
// temporary file beside the target, which `commit` renames over it. Dropped
// without a commit, the temporary file goes and the old file stays as it was.
class Replacement {
public:
    virtual ~Replacement() = default;
    virtual void write(std::string_view bytes) = 0;  // throws PlatformError
    virtual void commit() = 0;                       // throws PlatformError
};

// Whole-file reading and safe replacing, for the program's own text files.
class FileStore {
public:
    virtual ~FileStore() = default;
    // The file's bytes, or nothing when it does not exist. Any other failure
    // (held open without read sharing, no access, a read error, too large to
    // hold) throws PlatformError: a file that was not read is not an empty one.
    virtual std::optional<std::string> read(const std::string& path) = 0;
    // Throws PlatformError when the temporary file cannot be made, or when
    // the target is marked read-only.
    virtual std::unique_ptr<Replacement> replace(const std::string& path) = 0;
};

}  // namespace platform
