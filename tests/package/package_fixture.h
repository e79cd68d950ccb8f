#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/memory_file_tree.h"
#include "updater/package/extraction.h"

namespace package_test {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tilvar-package-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a shell command in `folder`; its output goes to the test's log only
// when it fails.
inline void runIn(const fs::path& folder, const std::string& command) {
    const std::string line = "cd '" + folder.string() + "' && (" + command + ") >command.log 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << command << "\n" << readBytes(folder / "command.log");
    fs::remove(folder / "command.log");
}

// Records what the window would hear; cancels when `cancelAtFile` starts.
class RecordingEvents : public tilvar::updater::package::ExtractionEvents {
public:
    std::vector<std::string> started;
    std::vector<int> totals;
    int cancelAtFile = -1;

    void fileStarting(const std::string& path) override { started.push_back(path); }
    bool fileProgress(int percent) override {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
        return static_cast<int>(started.size()) - 1 != cancelAtFile;
    }
    void totalProgress(int percent) override {
        if (!totals.empty()) {
            EXPECT_GE(percent, totals.back());
        }
        totals.push_back(percent);
    }
};

inline constexpr const char* kUpdateFolder = "C:\\Tilvar\\Update";

// Files in memory with an empty update folder to extract into.
struct UpdateFolderFiles : platform::headless::MemoryFileTree {
    UpdateFolderFiles() { createFolders(kUpdateFolder); }
};

}  // namespace package_test
