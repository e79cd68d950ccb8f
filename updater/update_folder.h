#pragma once
#include <string>
#include <string_view>

#include "platform/file_tree.h"

namespace tilvar::updater {

// Whether a file name matches a mask, without regard to letter case: "*" any
// run of characters, "?" one character, "[abc]" or "[a-z]" one of a set,
// every other character itself. So "*.*" takes only names with a dot.
bool matchesMask(std::string_view name, std::string_view mask);

// Deletes the folder's files that match the mask; with `recurse`, empties
// each sub-folder the same way and removes it once that succeeded. Stops at
// the first deletion or removal that fails and then answers false.
bool deleteFiles(platform::FileTree& files, const std::string& folder, std::string_view mask, bool recurse);

}  // namespace tilvar::updater
