#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/shell.h"

namespace tilvar {

// Puts a waiting "Tovrik.new" in place of the updater and starts the updater
// hidden with "<window handle> <update address>". An empty address, or no
// updater beside the program, starts nothing.
void startUpdater(platform::Files& files, platform::Shell& shell, const std::string& programFolder,
                  std::uint64_t windowHandle, const std::string& updateAddress);

}  // namespace tilvar
