#pragma once
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/files.h"

namespace platform::headless {

// Files and folders by exact path (a folder also holds what lies below it);
// a path starting with two backslashes is on the network. A test can make the check of a path fail.
class MemoryFiles : public Files {
public:
    std::set<std::string> files, folders;
    std::map<std::string, std::string> checkErrors;  // path -> the failure's text
    std::vector<std::string> folderQueries;  // every folder test, in order
    std::string programPath = "C:\\Program Files\\Tilvar\\Tilvar.exe";

    bool fileExists(const std::string& path) override {
        if (const auto error = checkErrors.find(path); error != checkErrors.end()) throw PlatformError(error->second);
        return files.count(path) != 0;
    }
    // A folder listed, or one that holds a listed folder or file, as a real
    // folder holds what lies below it.
    bool folderExists(const std::string& path) override {
        {
            // The list's folder probes ask from several threads at once.
            const std::lock_guard lock(queriesLock_);
            folderQueries.push_back(path);
        }
        if (folders.count(path)) return true;
        const std::string below = path.empty() || path.back() == '\\' ? path : path + '\\';
        const auto holds = [&below](const std::set<std::string>& paths) {
            const auto next = paths.lower_bound(below);
            return !below.empty() && next != paths.end() && next->compare(0, below.size(), below) == 0;
        };
        return holds(folders) || holds(files);
    }
    bool isNetworkPath(const std::string& path) override { return path.rfind("\\\\", 0) == 0; }
    bool removeFile(const std::string& path) override { return files.erase(path) != 0; }
    bool renameFile(const std::string& from, const std::string& to) override {
        if (!files.count(from) || files.count(to)) return false;
        files.erase(from);
        files.insert(to);
        return true;
    }
    std::string executablePath() override { return programPath; }

private:
    std::mutex queriesLock_;
};

}  // namespace platform::headless
