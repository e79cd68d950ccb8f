#pragma once
#include <string>
#include <vector>

namespace tilvar {

// One entry an action has written, saved or removed, in its account.
struct ReportRow {
    std::string account;
    std::string title;
    std::string path;
    std::string note = {};  // what the row's outcome lacks, when it lacks something
};

// The note of an entry whose title is too long to name an infobase key.
inline constexpr const char* kNoInfobaseKeyNote = "без ключа информационной базы: название длиннее 255 знаков";

using Report = std::vector<ReportRow>;

}  // namespace tilvar
