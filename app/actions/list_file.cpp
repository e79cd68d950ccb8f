#include "list_file.h"

#include "platform/text.h"

namespace tilvar {

void ListFileWriter::section(const std::string& accountName) { line("*" + accountName); }

void ListFileWriter::entry(const std::string& path, const std::string& title) {
    line(path);
    line(title);
}

void ListFileWriter::line(const std::string& text) {
    if (text.find_first_of("\r\n") != std::string::npos) throw UnwritableText(text, UnwritableText::Reason::LineBreak);
    const auto bytes = platform::toCp1251(text);
    if (!bytes) throw UnwritableText(text, UnwritableText::Reason::NotInCodePage);
    file_.write(*bytes + "\r\n");
}

}  // namespace tilvar
