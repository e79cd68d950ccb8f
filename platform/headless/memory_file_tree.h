#pragma once
#include <map>
#include <set>
#include <string>

#include "platform/file_tree.h"

namespace platform::headless {

// Files and folders by exact path (folders without their trailing
// backslash); paths listed in `locked` can be neither written nor removed.
class MemoryFileTree : public FileTree {
public:
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::set<std::string> locked;
    std::set<std::string> unreadable;

    // A file with its folders.
    void put(const std::string& path, std::string bytes = {});

    bool fileExists(const std::string& path) override { return files.count(path) != 0; }
    bool folderExists(const std::string& path) override { return folders.count(trimmed(path)) != 0; }
    std::optional<std::vector<Entry>> list(const std::string& folder) override;
    bool createFolders(const std::string& folder) override;
    bool removeFolder(const std::string& folder) override;
    bool removeFile(const std::string& path) override;
    std::unique_ptr<OutputFile> create(const std::string& path) override;
    std::optional<std::string> read(const std::string& path) override;

    static std::string trimmed(std::string path);
};

}  // namespace platform::headless
