#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session.h"

namespace tilvar::updater {

// The version file of the update location: its first line the offered
// version, the lines after it the news, in Windows-1251 with LF or CR LF.
struct VersionFile {
    std::string version;  // as it stands, shown to the user
    std::vector<std::string> news;
};
VersionFile readVersionFile(std::string_view bytes);

// "major.minor", each part a decimal integer (blanks allowed before it,
// nothing after it); nothing for any other line.
std::optional<platform::ProductVersion> parseVersion(std::string_view line);

// Part by part as numbers, so 1.10 is newer than 1.9.
bool isNewer(const platform::ProductVersion& offered, const platform::ProductVersion& installed);

}  // namespace tilvar::updater
