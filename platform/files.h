#pragma once
#include <string>

namespace platform {

// File system with the program's own rights and drive letters.
class Files {
public:
    virtual ~Files() = default;
    // A file, not a folder. Only "no such file or folder" is a no; a check
    // that fails (no access, a server that does not answer) throws
    // PlatformError rather than pass for one.
    virtual bool fileExists(const std::string& path) = 0;
    virtual bool folderExists(const std::string& path) = 0;  // attributes read and say folder
    // May be answered slowly (network shares): callers off the window's
    // thread only, or for local paths.
    virtual bool isNetworkPath(const std::string& path) = 0;
    virtual bool removeFile(const std::string& path) = 0;
    virtual bool renameFile(const std::string& from, const std::string& to) = 0;
    // Full path of the running program.
    virtual std::string executablePath() = 0;
};

// Folder part of a path, with its trailing backslash ("C:\a\b.exe" -> "C:\a\").
std::string folderOf(const std::string& path);
// The path with its extension (after the last dot of the name) replaced.
std::string replaceExtension(const std::string& path, const std::string& extension);

}  // namespace platform
