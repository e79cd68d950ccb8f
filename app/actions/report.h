#pragma once
#include <string>
#include <vector>

namespace tilvar {

// One entry an action has written, saved or removed, in its account.
struct ReportRow {
    std::string account;
    std::string title;
    std::string path;
};

using Report = std::vector<ReportRow>;

}  // namespace tilvar
