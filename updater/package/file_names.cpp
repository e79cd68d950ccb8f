/*
 * Decides which archive entries are wanted and whether their names can be used in the destination
 * folder. Callers cut the path off with bareName() first; isPlainFileName() then refuses what
 * Windows would read as something other than that file.
 */
#include "updater/package/file_names.h"

#include <algorithm>
#include <array>

namespace tilvar::updater::package {

std::string_view bareName(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool isSelected(std::string_view bareName) { return bareName.find('.') != std::string_view::npos; }

namespace {

// Windows opens these devices whatever extension follows ("nul.txt" too).
bool isDeviceName(std::string_view name) {
    // For "nul .txt" the stem is "nul ", trimmed to "nul" and matched as NUL.
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    std::string upper(stem);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::find(kDevices.begin(), kDevices.end(), upper) != kDevices.end()) return true;
    // Exactly four characters, so COM1 matches but COM10 does not.
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '0' &&
           upper[3] <= '9';
}

}  // namespace

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Windows drops trailing dots and blanks, so such a name would open a different file.
    if (name.back() == '.' || name.back() == ' ') return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            return false;
    return !isDeviceName(name);
}

}  // namespace tilvar::updater::package
