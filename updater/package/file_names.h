#pragma once
#include <string>
#include <string_view>

namespace tilvar::updater::package {

// The name after the last folder separator, either slash.
std::string_view bareName(std::string_view path);

// The selection "*.*": names that contain a dot.
bool isSelected(std::string_view bareName);

// A name that can only mean a file in the folder it is put in: not empty,
// "." or "..", no device (CON, NUL, COM1...), no drive or stream colon, no
// character Windows forbids, no trailing dot or blank.
bool isPlainFileName(std::string_view name);

}  // namespace tilvar::updater::package
