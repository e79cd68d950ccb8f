#include "list_file.h"

#include "platform/text.h"

namespace tilvar {

namespace {

// Hands out the file's lines one at a time.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : all_(bytes), rest_(bytes) {}
    bool atEnd() const { return ended_; }
    // Where the lines not handed out yet begin.
    std::size_t offset() const { return all_.size() - rest_.size(); }
    // The next line without its line end; empty once the file has ended.
    std::string_view next() {
        if (rest_.empty()) {
            ended_ = true;
            return {};
        }
        const std::size_t end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) line.remove_suffix(1);
        return line;
    }

private:
    std::string_view all_;
    std::string_view rest_;
    bool ended_ = false;
};

}  // namespace

ListFileSections::ListFileSections(std::string bytes) : bytes_(std::move(bytes)) {
    const std::string_view all = bytes_;
    LineReader lines(all);
    for (;;) {
        const std::string_view line = lines.next();
        if (lines.atEnd()) break;
        if (line.starts_with('*')) headers_.try_emplace(std::string(line), lines.offset());
    }
}

std::vector<InfobaseEntry> ListFileSections::section(const std::string& accountName) const {
    // The header is compared as the file holds it, so a name Windows-1251
    // cannot spell never matches.
    const std::optional<std::string> header = platform::toCp1251("*" + accountName);
    std::vector<InfobaseEntry> entries;
    if (!header) return entries;
    const auto found = headers_.find(*header);
    if (found == headers_.end()) return entries;
    LineReader lines(std::string_view(bytes_).substr(found->second));
    for (;;) {
        const std::string_view path = lines.next();
        if (lines.atEnd() || path.starts_with('*')) break;
        const std::string_view title = lines.next();
        entries.push_back({platform::fromCp1251(title), platform::fromCp1251(path)});
    }
    return entries;
}

std::vector<InfobaseEntry> listFileSection(std::string_view bytes, const std::string& accountName) {
    return ListFileSections(std::string(bytes)).section(accountName);
}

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
