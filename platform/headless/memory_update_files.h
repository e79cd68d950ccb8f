#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/update_files.h"

namespace platform::headless {

// Files by exact path, with the refusals Windows makes: a copy onto a
// read-only file or onto one in use fails. `failingCall` makes one chosen
// create or copy fail as well, counting from 0, so a test can stop an
// update at each of its file operations in turn.
class MemoryUpdateFiles : public UpdateFiles {
public:
    struct File {
        std::string bytes;
        std::uint32_t attributes = 0;
        bool operator==(const File&) const = default;
    };
    std::map<std::string, File> files;
    std::set<std::string> inUse;
    int failingCall = -1;
    int calls = 0;                 // creates and copies so far
    std::vector<std::string> created;  // every path `create` was asked for

    std::unique_ptr<FileWriter> create(const std::string& path) override {
        created.push_back(path);
        if (calls++ == failingCall || inUse.count(path)) return nullptr;
        files[path] = {};
        return std::make_unique<Writer>(files[path]);
    }
    bool exists(const std::string& path) override { return files.count(path) != 0; }
    bool copy(const std::string& from, const std::string& to) override {
        if (calls++ == failingCall || !files.count(from) || inUse.count(to)) return false;
        if (files.count(to) && files[to].attributes & kReadOnlyAttribute) return false;
        files[to] = files[from];
        return true;
    }
    bool putBack(const std::string& kept, const std::string& target) override {
        if (!files.count(kept) || inUse.count(target)) return false;
        files[target] = files[kept];
        files.erase(kept);
        return true;
    }
    bool remove(const std::string& path) override { return !inUse.count(path) && files.erase(path) != 0; }

private:
    class Writer : public FileWriter {
    public:
        explicit Writer(File& file) : file_(file) {}
        bool write(std::string_view bytes) override {
            file_.bytes += bytes;
            return true;
        }
        bool finish(std::uint32_t attributes) override {
            file_.attributes = attributes;
            return true;
        }

    private:
        File& file_;
    };
};

}  // namespace platform::headless
