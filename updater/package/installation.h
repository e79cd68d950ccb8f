#pragma once
#include <string>
#include <vector>

#include "platform/file_tree.h"

namespace tilvar::updater::package {

struct Installation {
    bool done = false;
    std::string failedSource;  // the extracted file whose copy failed
};

// Copies each extracted file, in order, into `programFolder` (ending with a
// separator) under its bare name. All or nothing: each file it replaces is
// first copied aside, and a failed copy puts every replaced file back and
// removes the new ones, so the folder is as it was. The kept copies go only
// once every copy has succeeded.
Installation installFiles(platform::FileTree& files, const std::vector<std::string>& extractedFiles,
                          const std::string& programFolder);

}  // namespace tilvar::updater::package
