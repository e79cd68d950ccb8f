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
// of objects, one a row, every control character escaped.
std::string formatReport(const ReportTable& table, OutputFormat format);

}  // namespace tilvar::cli
