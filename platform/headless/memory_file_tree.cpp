#include "memory_file_tree.h"

#include "platform/files.h"

namespace platform::headless {

namespace {

class MemoryOutputFile final : public OutputFile {
public:
    MemoryOutputFile(std::string& bytes, std::uint32_t& attributes) : bytes_(bytes), attributes_(attributes) {}
    bool write(std::string_view bytes) override {
        bytes_.append(bytes);
        return true;
    }
    bool finish(std::uint32_t attributes) override {
        attributes_ = attributes;
        return true;
    }

private:
    // Refers to entries in the tree's maps, which stay put while other files come and go; this
    // very file must not be removed while it is being written.
    std::string& bytes_;
    std::uint32_t& attributes_;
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
    // The + 1 skips the backslash: in C:\a, the path C:\a\b is listed as b. Deeper paths have
    // another parent and do not match.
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
    // Parents go in first: C:\a\b adds C:, then C:\a, then itself. The recursion ends at C:, whose
    // parent is empty.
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
    attributes.erase(path);
    return files.erase(path) != 0;
}

std::unique_ptr<OutputFile> MemoryFileTree::create(const std::string& path) {
    created.push_back(path);
    // The counter is tested first, so that it moves on even when the call is refused for another
    // reason.
    if (calls++ == failingCall || locked.count(path) || !folders.count(parentOf(path))) return nullptr;
    std::string& bytes = files[path];
    bytes.clear();
    attributes[path] = 0;
    return std::make_unique<MemoryOutputFile>(bytes, attributes[path]);
}

std::optional<std::string> MemoryFileTree::read(const std::string& path) {
    const auto found = files.find(path);
    if (found == files.end() || unreadable.count(path)) return std::nullopt;
    return found->second;
}


bool MemoryFileTree::copy(const std::string& from, const std::string& to) {
    if (calls++ == failingCall || !files.count(from) || locked.count(to) || !folders.count(parentOf(to))) return false;
    if (const auto target = attributes.find(to); target != attributes.end() && target->second & kReadOnlyAttribute)
        return false;
    files[to] = files[from];
    // A source without an entry gets one of 0 here, and so does the copy.
    attributes[to] = attributes[from];
    return true;
}

bool MemoryFileTree::putBack(const std::string& kept, const std::string& target) {
    // Unlike copy, this ignores the target's read-only bit and does not move the counter, so
    // failingCall cannot stop it.
    if (!files.count(kept) || locked.count(target)) return false;
    files[target] = files[kept];
    attributes[target] = attributes[kept];
    files.erase(kept);
    attributes.erase(kept);
    return true;
}

}  // namespace platform::headless
