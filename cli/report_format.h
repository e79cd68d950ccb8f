#pragma once
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"

namespace tilvar::cli {

// One cell of the report: text, or a yes/no that may be unknown (a folder
// whose server did not answer in time).
struct Cell {
    enum class Kind { Text, Flag };
    Kind kind = Kind::Text;
    std::string text;
    std::optional<bool> flag;

    static Cell of(std::string text) { return {Kind::Text, std::move(text), std::nullopt}; }
    static Cell ofFlag(std::optional<bool> flag) { return {Kind::Flag, {}, flag}; }
};

struct Column {
    std::string key;      // the CSV header and JSON member name
    std::string caption;  // the table's heading
};

struct ReportTable {
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;  // each as long as the columns
};

// The report as the format writes it, lines ended by CR LF. A table aligns
// its columns by characters; CSV quotes a field with a comma, a quote, a
// line break or blanks at its ends, doubling its quotes; JSON is an array
// of objects, one a row, every control character escaped. A report without
// rows is nothing in a table or CSV (the summary line tells it) and an
// empty array in JSON.
std::string formatReport(const ReportTable& table, OutputFormat format);

// What a changing command's report says was done to each entry and, in a
// dry run, what would be done, with the dry run's summary in place of the
// action's own past-tense one.
struct ActionWording {
    const char* done;            // "удалена"
    const char* wouldBeDone;     // "будет удалена"
    const char* wouldBePrefix;   // "Будут удалены сведения ", before the count
    const char* nothingWouldBe;  // "Ничего не будет удалено"
};

namespace wording {
inline constexpr ActionWording Save{"сохранена", "будет сохранена", "Будут сохранены сведения ",
                                    "Ничего не будет сохранено"};
inline constexpr ActionWording Restore{"добавлена или изменена", "будет добавлена или изменена",
                                       "Будут добавлены или изменены сведения ",
                                       "Ничего не будет добавлено или изменено"};
inline constexpr ActionWording Transfer{"добавлена или изменена", "будет добавлена или изменена",
                                        "Будут добавлены или изменены сведения ",
                                        "Ничего не будет добавлено и не изменено"};
inline constexpr ActionWording Delete{"удалена", "будет удалена", "Будут удалены сведения ", "Ничего не будет удалено"};
inline constexpr ActionWording Add{"добавлена", "будет добавлена", "Будут добавлены сведения ",
                                   "Ничего не будет добавлено"};
inline constexpr ActionWording Edit{"изменена", "будет изменена", "Будут изменены сведения ",
                                    "Ничего не будет изменено"};
inline constexpr ActionWording Undo{"восстановлена", "будет восстановлена", "Будут восстановлены сведения ",
                                    "Ничего не будет восстановлено"};
}  // namespace wording

// Told by list when no account has an entry to show.
inline constexpr const char* kNothingFound = "Ничего не найдено";

}  // namespace tilvar::cli
