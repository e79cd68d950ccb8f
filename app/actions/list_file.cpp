#include "list_file.h"

#include "platform/text.h"

namespace tilvar {

void ListFileWriter::section(const std::string& accountName) { line("*" + accountName); }

void ListFileWriter::entry(const std::string& path, const std::string& title) {
    line(path);
    line(title);
}

void ListFileWriter::line(const std::string& text) {
    const auto bytes = platform::toCp1251(text);
    if (!bytes) throw UnencodableText(text);
    file_.write(*bytes + "\r\n");
}

}  // namespace tilvar
