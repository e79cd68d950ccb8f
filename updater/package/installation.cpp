#include "updater/package/installation.h"

#include <algorithm>
#include <optional>

#include "updater/package/file_names.h"

namespace tilvar::updater::package {

namespace {

struct Target {
    std::string path;
    std::optional<std::string> kept;  // the file it replaced, copied aside
    bool changed = false;             // some copy onto it succeeded
};

// A name beside the target that nothing in the folder uses yet.
std::string freeKeptPath(platform::FileTree& files, const std::string& target) {
    std::string kept = target + ".kept";
    for (int n = 1; files.fileExists(kept); ++n) kept = target + ".kept" + std::to_string(n);
    return kept;
}

// Newest first, so a target replaced twice ends with its oldest copy.
void rollBack(platform::FileTree& files, const std::vector<Target>& targets) {
    for (auto target = targets.rbegin(); target != targets.rend(); ++target) {
        if (!target->changed) {
            // A failed copy left the target as it was; the kept copy is not needed.
            if (target->kept) files.removeFile(*target->kept);
        } else if (target->kept) {
            files.putBack(*target->kept, target->path);
        } else {
            files.removeFile(target->path);
        }
    }
}

}  // namespace

Installation installFiles(platform::FileTree& files, const std::vector<std::string>& extractedFiles,
                          const std::string& programFolder) {
    std::vector<Target> targets;
    for (const std::string& source : extractedFiles) {
        const std::string path = programFolder + std::string(bareName(source));
        auto target = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.path == path; });
        if (target == targets.end()) {
            Target added{path, std::nullopt, false};
            if (files.fileExists(path)) {
                added.kept = freeKeptPath(files, path);
                if (!files.copy(path, *added.kept)) {
                    rollBack(files, targets);
                    return {false, source};
                }
            }
            targets.push_back(std::move(added));
            target = targets.end() - 1;
        }
        if (!files.copy(source, path)) {
            rollBack(files, targets);
            return {false, source};
        }
        target->changed = true;
    }
    for (const Target& target : targets)
        if (target.kept) files.removeFile(*target.kept);
    return {true, {}};
}

}  // namespace tilvar::updater::package
