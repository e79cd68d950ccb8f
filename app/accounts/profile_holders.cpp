/*
 * Starts holder processes under other accounts, finds their windows and asks them to quit. A
 * holder is known only by its process id, so stopProfileHolders has to find a window of that
 * process to post the request to.
 */
#include "profile_holders.h"

namespace tilvar {

std::uint32_t startProfileHolder(platform::Processes& processes, platform::Files& files,
                                 const std::string& user, const std::string& password,
                                 const std::string& program) {
    // No separator is added between folder and program name, so the folder has to end with one.
    return processes.startWithLogon(user, password, platform::folderOf(files.executablePath()) + program);
}

std::optional<platform::WindowId> findProcessWindow(platform::Processes& processes, std::uint32_t pid,
                                                    const std::string& prefix, const std::string& title) {
    const auto named = [&](platform::WindowId window) {
        // A prefix that is not empty decides alone, by window class; the title counts only without
        // one, and two empty strings match nothing.
        if (!prefix.empty()) return processes.windowClass(window).starts_with(prefix);
        return !title.empty() && processes.windowTitle(window) == title;
    };
    const auto ours = [&](platform::WindowId window) { return processes.windowProcess(window) == pid; };
    for (const platform::WindowId top : processes.topLevelWindows()) {
        if (!ours(top)) continue;
        if (named(top)) return top;
        // Descendants are tested for their process too, as a window below may belong to another
        // one.
        for (const platform::WindowId below : processes.descendants(top))
            if (ours(below) && named(below)) return below;
    }
    return std::nullopt;
}

void stopProfileHolders(platform::Processes& processes, const std::vector<std::uint32_t>& holderPids) {
    // A process id without a matching window is passed over, and the remaining holders are still
    // asked.
    for (const std::uint32_t pid : holderPids)
        if (const auto window = findProcessWindow(processes, pid, kHolderWindow, kHolderWindow))
            processes.postQuit(*window);
}

}  // namespace tilvar
