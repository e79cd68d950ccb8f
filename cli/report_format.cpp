/*
 * Turns a report table into one string laid out as aligned columns, CSV or JSON. formatReport
 * picks the layout; the chosen function reserves room by an estimate from roughSize, then appends
 * headings and cells in order through its own cell writer. Cells are matched to columns by
 * position alone, so a row must have as many cells as there are columns, in the same order.
 * Nothing is kept between calls.
 */
#include "report_format.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/text.h"

namespace tilvar::cli {

namespace {

constexpr const char* kLineEnd = "\r\n";

// Each writer appends to one text: a report of 100,000 rows is mostly its
// cells, which are copied once, into it.

std::string_view tableText(const Cell& cell) {
    // The view points into the cell itself or at a literal, so it must not outlive the cell.
    if (cell.kind == Cell::Kind::Text) return cell.text;
    return !cell.flag ? "нет ответа" : *cell.flag ? "да" : "нет";
}

// An unknown flag is written as an empty field, which in CSV looks the same as an empty text.
void appendCsvField(std::string& out, const Cell& cell) {
    if (cell.kind == Cell::Kind::Flag) {
        out += !cell.flag ? "" : *cell.flag ? "true" : "false";
        return;
    }
    const std::string& text = cell.text;
    // The empty test comes first because front() and back() are undefined on an empty string.
    const bool quoted = text.find_first_of(",\"\r\n") != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        // The extra quote goes before the one in the text: a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    // Taken as unsigned so that the bytes of UTF-8 letters, 0x80 and up, pass through unchanged;
    // as negative chars they would fall below 0x20 and be escaped.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void appendJsonValue(std::string& out, const Cell& cell) {
    if (cell.kind == Cell::Kind::Text) return appendJsonString(out, cell.text);
    out += !cell.flag ? "null" : *cell.flag ? "true" : "false";
}

// Room for the cells as they stand and a little more a cell, so that the
// text grows once or not at all.
std::size_t roughSize(const ReportTable& table, std::size_t perCell) {
    // Only a hint for reserve: flags count as no text and escapes are left out, so a low figure
    // costs a reallocation, not a wrong result.
    std::size_t size = 0;
    for (const auto& row : table.rows)
        for (const auto& cell : row) size += cell.text.size() + perCell;
    return size;
}

std::string asTable(const ReportTable& table) {
    // Widths in characters, each cell measured once.
    std::vector<std::size_t> widths;
    for (const auto& column : table.columns) widths.push_back(platform::utf8Length(column.caption));
    std::vector<std::size_t> cellWidths;
    // One flat list, row after row; the writing loop below must visit the cells in this same
    // order.
    cellWidths.reserve(table.rows.size() * table.columns.size());
    for (const auto& row : table.rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            cellWidths.push_back(platform::utf8Length(tableText(row[i])));
            widths[i] = std::max(widths[i], cellWidths.back());
        }
    std::size_t lineWidth = 0;
    // The last column gets no gap when written, so its two extra bytes leave room for the line
    // end.
    for (const std::size_t width : widths) lineWidth += width + 2;
    std::string out;
    out.reserve(roughSize(table, 0) + (table.rows.size() + 1) * lineWidth);
    // The width is passed in characters because the text's size is in bytes, and a Cyrillic letter
    // takes two. A 3-character cell in a column 7 wide is followed by 7 - 3 + 2 = 6 blanks. The
    // subtraction cannot wrap, as each column's width is the largest measured in it.
    const auto appendCell = [&](std::string_view text, std::size_t width, std::size_t column) {
        out += text;
        // The last column is not padded: no blanks at the ends of lines.
        if (column + 1 < widths.size()) out.append(widths[column] - width + 2, ' ');
    };
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        appendCell(table.columns[i].caption, platform::utf8Length(table.columns[i].caption), i);
    out += kLineEnd;
    std::size_t measured = 0;
    for (const auto& row : table.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) appendCell(tableText(row[i]), cellWidths[measured++], i);
        out += kLineEnd;
    }
    return out;
}

std::string asCsv(const ReportTable& table) {
    std::string out;
    // Two bytes a cell cover its comma or the row's CR LF.
    out.reserve(roughSize(table, 2));
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) out += ',';
        // Keys are written without quoting, so a key must hold no comma, quote or line break.
        out += table.columns[i].key;
    }
    out += kLineEnd;
    for (const auto& row : table.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) out += ',';
            appendCsvField(out, row[i]);
        }
        out += kLineEnd;
    }
    return out;
}

std::string asJson(const ReportTable& table) {
    if (table.rows.empty()) return std::string("[]") + kLineEnd;
    std::string out;
    std::size_t keys = 0;
    // Quotes, colon, comma and blanks add six bytes to a key, and a row's braces, indent, comma
    // and line end take seven; eight covers either.
    for (const auto& column : table.columns) keys += column.key.size() + 8;
    out.reserve(roughSize(table, 4) + table.rows.size() * (keys + 8));
    out += "[";
    out += kLineEnd;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        out += "  {";
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            if (i) out += ", ";
            appendJsonString(out, table.columns[i].key);
            out += ": ";
            appendJsonValue(out, table.rows[r][i]);
        }
        // JSON allows no comma after the last element.
        out += r + 1 < table.rows.size() ? "}," : "}";
        out += kLineEnd;
    }
    out += "]";
    out += kLineEnd;
    return out;
}

}  // namespace

std::string formatReport(const ReportTable& table, OutputFormat format) {
    // A header with no rows under it reads as a report of something.
    if (table.rows.empty() && format != OutputFormat::Json) return {};
    switch (format) {
        case OutputFormat::Csv: return asCsv(table);
        case OutputFormat::Json: return asJson(table);
        // Leaves the switch for the return below, which also gives a value outside the enum a
        // result.
        case OutputFormat::Table: break;
    }
    return asTable(table);
}

}  // namespace tilvar::cli
