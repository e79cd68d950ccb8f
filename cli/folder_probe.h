#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tilvar::cli {

// Whether each folder exists, in the order given: none for a folder whose
// check failed or took longer than the time-out (a file server that does
// not answer). The checks run on a few worker threads; a worker held past
// the time-out is left behind and another takes its place, so one dead
// server costs the run the time-out, not its minutes.
std::vector<std::optional<bool>> probeFolders(platform::Files& files, const std::vector<std::string>& paths,
                                              std::chrono::milliseconds timeout, int workers = 8);

}  // namespace tilvar::cli
