/*
 * Turns the text of an undo file into registry changes and carries them out one at a time. The
 * first step checks and moves every key before returning, so a foreign key throws before the
 * caller has a list to apply. The changes keep the file's order.
 */
#include "record_apply.h"

#include "platform/error.h"

namespace tilvar {

std::vector<UndoChange> undoChangesOf(std::string_view file, const std::string& recordedRoot, const AccountRoot& root) {
    platform::Hive recordedHive{};
    std::string recordedPath;
    if (!splitRegKeyName(recordedRoot, recordedHive, recordedPath))
        throw platform::PlatformError("Неверный раздел учетной записи: " + recordedRoot);
    // The trailing backslash keeps sibling keys out: with the root "A\Ann", the key "A\Anna\X"
    // does not match "A\Ann\". The root itself is refused too, being shorter than this prefix.
    const std::string below = recordedPath.empty() ? std::string() : recordedPath + "\\";
    std::vector<UndoChange> changes;
    for (auto& operation : parseRegFile(file)) {
        platform::Hive hive{};
        std::string path;
        // Compared as the registry compares names, letter case aside, for
        // the root part that the program wrote itself.
        const auto startsWith = [](const std::string& text, const std::string& prefix) {
            if (text.size() < prefix.size()) return false;
            for (std::size_t i = 0; i < prefix.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
                    return false;
            return true;
        };
        if (!splitRegKeyName(operation.key, hive, path) || hive != recordedHive || !startsWith(path, below) ||
            path.size() == below.size())
            throw platform::PlatformError("Раздел " + operation.key + " не принадлежит учетной записи");
        // Only the part below the root moves: under "A\Ann", "a\ann\Soft\X" gives "Soft\X", which
        // root.key() places under the present root.
        changes.push_back({operation.kind, root.hive, root.key(path.substr(below.size())), std::move(operation.value)});
    }
    return changes;
}

void applyUndoChange(platform::Registry& registry, const UndoChange& change) {
    using Kind = RegOperation::Kind;
    switch (change.kind) {
        case Kind::RemoveKey: registry.removeTree(change.hive, change.path); return;
        // Opening for writing is what creates the key; the returned handle is not needed.
        case Kind::CreateKey: registry.openForWrite(change.hive, change.path); return;
        case Kind::SetValue: registry.openForWrite(change.hive, change.path)->writeRaw(change.value); return;
        case Kind::RemoveValue:
            // Looks with a read-only open first, as opening for writing would create a missing key
            // just to remove a value from it.
            if (const auto key = registry.openForRead(change.hive, change.path))
                registry.openForWrite(change.hive, change.path)->removeValue(change.value.name);
            return;
    }
}

}  // namespace tilvar
