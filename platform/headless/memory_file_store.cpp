/*
 * Backs the file store with a map, so that replacing a file can be tried without a disk. replace
 * hands out an object that gathers the bytes apart, and its commit puts them into files; until
 * then read gives the old content.
 */
#include "memory_file_store.h"

#include "platform/error.h"

namespace platform::headless {

namespace {

class MemoryReplacement : public Replacement {
public:
    MemoryReplacement(MemoryFileStore& store, std::string path) : store_(store), path_(std::move(path)) {
        ++store_.replacementsOpen;
    }
    ~MemoryReplacement() override { --store_.replacementsOpen; }

    void write(std::string_view bytes) override {
        // The limit counts the whole replacement: with 10, writes of 6 and 5 bytes fail at the
        // second, which adds nothing.
        if (written_ + bytes.size() > store_.failAfterBytes)
            throw PlatformError("Недостаточно места на диске.");
        written_ += bytes.size();
        pending_ += bytes;
    }
    void commit() override {
        if (store_.failCommit) throw PlatformError("Отказано в доступе.");
        store_.files[path_] = pending_;
    }

private:
    MemoryFileStore& store_;
    std::string path_, pending_;
    std::size_t written_ = 0;
};

}  // namespace

std::optional<std::string> MemoryFileStore::read(const std::string& path) {
    // Counted before the look-ups, so failed reads count too.
    ++reads[path];
    if (const auto error = readErrors.find(path); error != readErrors.end()) throw PlatformError(error->second);
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

std::unique_ptr<Replacement> MemoryFileStore::replace(const std::string& path) {
    if (failCreate) throw PlatformError("Отказано в доступе.");
    return std::make_unique<MemoryReplacement>(*this, path);
}

}  // namespace platform::headless
