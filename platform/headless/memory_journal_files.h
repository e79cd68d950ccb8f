/*
 * Gives out journals that append straight to the byte strings of a MemoryFileTree, with a clock
 * and a failure that can be set. A journal holds a reference to its owner and a path, not the
 * bytes, so the owner and the tree must outlive it.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/headless/memory_file_tree.h"
#include "platform/journal_files.h"

namespace platform::headless {

// Journals kept among the files of a MemoryFileTree. While `refusal` is set,
// opening and appending fail with it, as a full disk or a locked file does.
class MemoryJournalFiles : public JournalFiles {
public:
    explicit MemoryJournalFiles(MemoryFileTree& tree, std::string localData = "C:\\Users\\admin\\AppData\\Local")
        : tree_(tree), localData_(std::move(localData)) {}

    std::string refusal;
    int appends = 0;
    platform::CivilTime now{2026, 12, 21, 9, 30, 0};

    std::string localDataFolder() override { return localData_; }
    platform::CivilTime localTime() override { return now; }

    std::unique_ptr<JournalFile> openForAppend(const std::string& path) override {
        if (!refusal.empty()) throw PlatformError(refusal);
        if (!tree_.folderExists(folderOf(path))) throw PlatformError("Не удается найти указанный путь: " + path);
        // The subscript makes an empty file where there is none and leaves the bytes of an
        // existing one alone.
        tree_.files[path];
        return std::make_unique<File>(*this, path);
    }

private:
    class File : public JournalFile {
    public:
        File(MemoryJournalFiles& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
        void append(std::string_view bytes) override {
            // Tested at each append, so a refusal set after opening works too; a refused append is
            // neither written nor counted.
            if (!owner_.refusal.empty()) throw PlatformError(owner_.refusal);
            ++owner_.appends;
            owner_.tree_.files[path_].append(bytes);
        }

    private:
        MemoryJournalFiles& owner_;
        std::string path_;
    };

    MemoryFileTree& tree_;
    std::string localData_;
};

}  // namespace platform::headless
