#include "report_format.h"

#include <cstdio>

#include "platform/text.h"

namespace tilvar::cli {

namespace {

constexpr const char* kLineEnd = "\r\n";

std::size_t widthOf(const std::string& text) { return platform::decodeUtf8(text).size(); }

std::string tableText(const Cell& cell) {
    if (cell.kind == Cell::Kind::Text) return cell.text;
    return !cell.flag ? "нет ответа" : *cell.flag ? "да" : "нет";
}

std::string csvField(const Cell& cell) {
    if (cell.kind == Cell::Kind::Flag) return !cell.flag ? "" : *cell.flag ? "true" : "false";
    const std::string& text = cell.text;
    const bool quoted = text.find_first_of(",\"\r\n") != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return text;
    std::string field = "\"";
    for (char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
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
    return out + "\"";
}

std::string jsonValue(const Cell& cell) {
    if (cell.kind == Cell::Kind::Text) return jsonString(cell.text);
    return !cell.flag ? "null" : *cell.flag ? "true" : "false";
}

std::string asTable(const ReportTable& table) {
    std::vector<std::size_t> widths;
    for (const auto& column : table.columns) widths.push_back(widthOf(column.caption));
    for (const auto& row : table.rows)
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], widthOf(tableText(row[i])));
    const auto line = [&](const std::vector<std::string>& texts) {
        std::string out;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            out += texts[i];
            // The last column is not padded: no blanks at the ends of lines.
            if (i + 1 < texts.size()) out += std::string(widths[i] - widthOf(texts[i]) + 2, ' ');
        }
        return out + kLineEnd;
    };
    std::vector<std::string> captions;
    for (const auto& column : table.columns) captions.push_back(column.caption);
    std::string out = line(captions);
    for (const auto& row : table.rows) {
        std::vector<std::string> texts;
        for (const auto& cell : row) texts.push_back(tableText(cell));
        out += line(texts);
    }
    return out;
}

std::string asCsv(const ReportTable& table) {
    std::string out;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) out += ',';
        out += table.columns[i].key;
    }
    out += kLineEnd;
    for (const auto& row : table.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) out += ',';
            out += csvField(row[i]);
        }
        out += kLineEnd;
    }
    return out;
}

std::string asJson(const ReportTable& table) {
    if (table.rows.empty()) return std::string("[]") + kLineEnd;
    std::string out = std::string("[") + kLineEnd;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        out += "  {";
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            if (i) out += ", ";
            out += jsonString(table.columns[i].key) + ": " + jsonValue(table.rows[r][i]);
        }
        out += r + 1 < table.rows.size() ? "}," : "}";
        out += kLineEnd;
    }
    return out + "]" + kLineEnd;
}

}  // namespace

std::string formatReport(const ReportTable& table, OutputFormat format) {
    // A header with no rows under it reads as a report of something.
    if (table.rows.empty() && format != OutputFormat::Json) return {};
    switch (format) {
        case OutputFormat::Csv: return asCsv(table);
        case OutputFormat::Json: return asJson(table);
        case OutputFormat::Table: break;
    }
    return asTable(table);
}

}  // namespace tilvar::cli
