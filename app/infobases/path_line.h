#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tilvar {

// Shortens a path to a width by giving up its leading folders to "...\"
// one at a time, then the drive, then the folder part altogether.
std::string shortenPath(const std::string& path, int width,
                        const std::function<int(std::string_view)>& measure);

}  // namespace tilvar
