/*
 * Compares the complete text formatReport returns for CSV, JSON and the aligned table, so quoting,
 * CRLF line ends and padding are all fixed exactly.
 */
#include <gtest/gtest.h>

#include "cli/report_format.h"

using namespace tilvar::cli;

namespace {

ReportTable sample() {
    // The first text of a heading pair names the column in CSV and JSON, the second in the aligned
    // table. The rows carry a comma with quotes, a leading blank, a flag without a value, a
    // backslash and control characters.
    return {{{"account", "Пользователь"}, {"title", "Название"}, {"exists", "Папка"}},
            {{Cell::of("Иванов"), Cell::of("Склад, \"главный\""), Cell::ofFlag(true)},
             {Cell::of("Ли"), Cell::of(" с пробелом"), Cell::ofFlag(std::nullopt)},
             {Cell::of("a\\b"), Cell::of("строка\nвторая\t\x01"), Cell::ofFlag(false)}}};
}

}  // namespace

TEST(ReportFormat, CsvQuotesCommasQuotesBreaksAndEdgeBlanks) {
    // Quotes inside a field are doubled, a backslash alone calls for no quoting, and a flag
    // without a value leaves its field empty.
    EXPECT_EQ(formatReport(sample(), OutputFormat::Csv),
              "account,title,exists\r\n"
              "Иванов,\"Склад, \"\"главный\"\"\",true\r\n"
              "Ли,\" с пробелом\",\r\n"
              "a\\b,\"строка\nвторая\t\x01\",false\r\n");
}

TEST(ReportFormat, JsonEscapesQuotesBackslashesAndControlsAndKeepsCyrillic) {
    EXPECT_EQ(formatReport(sample(), OutputFormat::Json),
              "[\r\n"
              "  {\"account\": \"Иванов\", \"title\": \"Склад, \\\"главный\\\"\", \"exists\": true},\r\n"
              "  {\"account\": \"Ли\", \"title\": \" с пробелом\", \"exists\": null},\r\n"
              "  {\"account\": \"a\\\\b\", \"title\": \"строка\\nвторая\\t\\u0001\", \"exists\": false}\r\n"
              "]\r\n");
}

TEST(ReportFormat, NoRowsIsAnEmptyArrayInJsonAndNothingElsewhere) {
    EXPECT_EQ(formatReport({sample().columns, {}}, OutputFormat::Json), "[]\r\n");
    EXPECT_EQ(formatReport({sample().columns, {}}, OutputFormat::Csv), "");
    EXPECT_EQ(formatReport({sample().columns, {}}, OutputFormat::Table), "");
}

TEST(ReportFormat, TableAlignsCyrillicByCharactersNotBytes) {
    const ReportTable table{{{"a", "Кто"}, {"b", "Что"}},
                            {{Cell::of("Иванов"), Cell::of("x")}, {Cell::of("Ли"), Cell::ofFlag(false)}}};
    // Иванов is 6 characters but 12 bytes in UTF-8; the first column is 6 + 2 = 8 characters wide,
    // so Ли gets six blanks. The last column is not padded.
    EXPECT_EQ(formatReport(table, OutputFormat::Table),
              "Кто     Что\r\n"
              "Иванов  x\r\n"
              "Ли      нет\r\n");
}
