/*
 * Swaps in a waiting updater first, even when the address is empty and nothing is started
 * afterwards.
 */
#include "updater_start.h"

namespace tilvar {

void startUpdater(platform::Files& files, platform::Shell& shell, const std::string& programFolder,
                  std::uint64_t windowHandle, const std::string& updateAddress) {
    // The names are appended directly, so programFolder must end with a path separator.
    const std::string fresh = programFolder + "Tovrik.new";
    const std::string updater = programFolder + "Tovrik.exe";
    if (files.fileExists(fresh)) {
        // Frees the name for the rename that follows.
        if (files.fileExists(updater)) files.removeFile(updater);
        files.renameFile(fresh, updater);
    }
    if (files.fileExists(updater) && !updateAddress.empty())
        shell.openHidden(updater, std::to_string(windowHandle) + " " + updateAddress);
}

}  // namespace tilvar
