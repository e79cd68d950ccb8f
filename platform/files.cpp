/*
 * Cuts path strings at their last slash or dot, by text alone and without asking the file system.
 */
#include "files.h"

namespace platform {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string replaceExtension(const std::string& path, const std::string& extension) {
    const auto slash = path.find_last_of("\\/");
    const auto dot = path.find_last_of('.');
    // In C:\a.b\c the dot belongs to the folder, so the name has no extension.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

}  // namespace platform
