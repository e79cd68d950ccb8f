#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/processes.h"

namespace tilvar {

// The profile holder ships beside the main program under this file name;
// its one window has this class name and title.
inline constexpr const char* kHolderProgram = "Tilvar.dll";
inline constexpr const char* kHolderWindow = "Dormel";

// Starts the program under the account with its profile loaded, from the
// main program's own folder by its full path: a file of the same name in
// the current folder or on the search path must never run with the
// account's credentials. The process id, 0 on failure.
std::uint32_t startProfileHolder(platform::Processes& processes, platform::Files& files,
                                 const std::string& user, const std::string& password,
                                 const std::string& program);

// The first window of the process whose class name begins with the prefix
// (letter case included) or, with no prefix, whose title equals the title;
// each top-level window is tried before the windows below it. None when
// no window matches.
std::optional<platform::WindowId> findProcessWindow(platform::Processes& processes, std::uint32_t pid,
                                                    const std::string& prefix, const std::string& title);

// Posts the quit to each holder whose window is still there, in order,
// without waiting for any of them to end.
void stopProfileHolders(platform::Processes& processes, const std::vector<std::uint32_t>& holderPids);

}  // namespace tilvar
