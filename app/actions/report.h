#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace tilvar {

enum class RowOutcome {
    Done,     // written, saved or removed
    Skipped,  // asked for and not done, for the reason in the note
};

// One entry an action has written, saved or removed in its account, or
// passed over for a reason the user must hear.
struct ReportRow {
    std::string account;
    std::string title;
    std::string path;
    std::string note = {};  // done: what the outcome lacks, if anything; skipped: why
    RowOutcome outcome = RowOutcome::Done;
};

// The note of an entry whose title is too long to name an infobase key.
inline constexpr const char* kNoInfobaseKeyNote = "без ключа информационной базы: название длиннее 255 знаков";

using Report = std::vector<ReportRow>;

inline std::size_t doneCount(const Report& report) {
    return static_cast<std::size_t>(std::count_if(
        report.begin(), report.end(), [](const ReportRow& row) { return row.outcome == RowOutcome::Done; }));
}

}  // namespace tilvar
