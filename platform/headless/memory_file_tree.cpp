#include "memory_file_tree.h"

#include "platform/files.h"

namespace platform::headless {

namespace {

class MemoryOutputFile final : public OutputFile {
public:
    explicit MemoryOutputFile(std::string& bytes) : bytes_(bytes) {}
    bool write(std::string_view bytes) override {
        bytes_.append(bytes);
        return true;
    }

private:
    std::string& bytes_;
};

std::string parentOf(const std::string& path) { return MemoryFileTree::trimmed(folderOf(path)); }

}  // namespace

std::string MemoryFileTree::trimmed(std::string path) {
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

void MemoryFileTree::put(const std::string& path, std::string bytes) {
    createFolders(parentOf(path));
    files[path] = std::move(bytes);
}

std::optional<std::vector<FileTree::Entry>> MemoryFileTree::list(const std::string& folder) {
    const std::string at = trimmed(folder);
    if (!folders.count(at)) return std::nullopt;
    std::vector<Entry> entries;
    for (const auto& sub : folders)
        if (parentOf(sub) == at && sub != at) entries.push_back({sub.substr(at.size() + 1), true});
    for (const auto& [path, bytes] : files)
        if (parentOf(path) == at) entries.push_back({path.substr(at.size() + 1), false});
    return entries;
}

bool MemoryFileTree::createFolders(const std::string& folder) {
    const std::string at = trimmed(folder);
    if (at.empty() || folders.count(at)) return true;
    if (locked.count(at)) return false;
    const std::string parent = parentOf(at);
    if (!parent.empty() && parent != at && !createFolders(parent)) return false;
    folders.insert(at);
    return true;
}

bool MemoryFileTree::removeFolder(const std::string& folder) {
    const std::string at = trimmed(folder);
    const auto entries = list(at);
    if (!entries || !entries->empty() || locked.count(at)) return false;
    folders.erase(at);
    return true;
}

bool MemoryFileTree::removeFile(const std::string& path) {
    if (locked.count(path)) return false;
    return files.erase(path) != 0;
}

std::unique_ptr<OutputFile> MemoryFileTree::create(const std::string& path) {
    if (locked.count(path) || !folders.count(parentOf(path))) return nullptr;
    std::string& bytes = files[path];
    bytes.clear();
    return std::make_unique<MemoryOutputFile>(bytes);
}

std::optional<std::string> MemoryFileTree::read(const std::string& path) {
    const auto found = files.find(path);
    if (found == files.end() || unreadable.count(path)) return std::nullopt;
    return found->second;
}

}  // namespace platform::headless
