#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_tree.h"

namespace platform::headless {

// Files and folders by exact path (folders without their trailing
// backslash), with the refusals Windows makes: paths listed in `locked` (in
// use, like a running program) can be neither written nor removed, and a
// copy onto a read-only file fails. `failingCall` makes one chosen create or
// copy fail as well, counting from 0, so a test can stop an update at each
// of its file operations in turn.
class MemoryFileTree : public FileTree {
public:
    std::map<std::string, std::string> files;
    std::map<std::string, std::uint32_t> attributes;  // of files that have any
    std::set<std::string> folders;
    std::set<std::string> locked;
    std::set<std::string> unreadable;
    std::set<std::string> readOnlyFolders;  // where this account may not create files
    int failingCall = -1;
    int calls = 0;                     // creates and copies so far
    std::vector<std::string> created;  // every path `create` was asked for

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
    bool copy(const std::string& from, const std::string& to) override;
    bool putBack(const std::string& kept, const std::string& target) override;
    bool canCreateIn(const std::string& folder) override {
        return folderExists(folder) && readOnlyFolders.count(trimmed(folder)) == 0;
    }
    bool sameFolder(const std::string& first, const std::string& second) override {
        return folderExists(first) && trimmed(first) == trimmed(second);
    }

    static std::string trimmed(std::string path);
};

}  // namespace platform::headless
