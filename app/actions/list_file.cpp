/*
 * Reads a list file into sections of path and title pairs, and writes such sections line by line.
 * The ListFile constructor decodes the bytes, cuts them into checked lines, walks these section by
 * section, drops superseded pairs and indexes the sections by name; a bad line throws, so no
 * partly read ListFile comes about. lineFault is the rule shared by reading, typed text and
 * ListFileWriter. The writer does not check the order of calls: section must come before the
 * entries that belong to it.
 */
#include "list_file.h"

#include <algorithm>
#include <unordered_set>

#include "platform/text.h"

namespace tilvar {

namespace {

constexpr const char* kEmptyPath = "пустая строка на месте пути";

// The name must match exactly: with the names {"user1"}, "*user1" is a header, while "*User1" and
// "*sales" are ordinary titles.
bool isHeaderOf(std::string_view title, const std::unordered_set<std::string>& names) {
    return title.starts_with('*') && names.count(std::string(title.substr(1))) > 0;
}


// The file's lines without their line ends, each checked on its own: one
// kind of line end, set by the first one, and no NUL.
std::vector<std::string_view> linesOf(std::string_view text) {
    // The views point into the caller's text, which must outlive them.
    std::vector<std::string_view> lines;
    const std::size_t firstBreak = text.find('\n');
    const bool crLf = firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r';
    // Ends on empty text, so a final line break adds no empty line: "a\nb" and "a\nb\n" both give
    // two lines.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        const bool broken = end != std::string_view::npos;
        text.remove_prefix(broken ? end + 1 : text.size());
        const std::size_t number = lines.size() + 1;
        if (crLf && broken) {
            if (!line.ends_with('\r'))
                throw ListFileRefused(number, "перевод строки (LF) без возврата каретки (CR) внутри строки");
            line.remove_suffix(1);
        }
        // A CR left here is no part of a line end: the line would read on
        // as two to anything that ends lines at a CR.
        if (line.find('\r') != std::string_view::npos)
            throw ListFileRefused(number, "возврат каретки (CR) внутри строки");
        // CR and LF are ruled out by now, which leaves NUL for this check to find.
        if (const auto fault = lineFault(line)) throw ListFileRefused(number, *fault);
        lines.push_back(line);
    }
    return lines;
}

// Of entries that share a path (letter case aside) or a title, the later
// one alone: it is what the section would leave behind. The sort keys of
// the paths kept go with them, so that no one makes them again.
void keepLaterOfEach(std::vector<InfobaseEntry>& entries, const platform::TextRules& rules, ListSection& section) {
    std::unordered_set<std::string> paths, titles;
    std::vector<std::string> pathKeys(entries.size());
    std::vector<std::size_t> kept;
    std::size_t keyBytes = 0;
    // Runs from the back, so the first of its kind met is the later one in the file.
    for (std::size_t i = entries.size(); i-- > 0;) {
        pathKeys[i] = rules.sortKey(entries[i].path);
        const bool pathSeen = !paths.insert(pathKeys[i]).second;
        // Both sets are filled before the decision, so a dropped pair still displaces earlier
        // ones. Of (p1, x), (p2, x), (p2, y) only the last stays: the second falls to its path but
        // has claimed x, which drops the first. Empty titles do not displace one another.
        const bool titleSeen = !entries[i].title.empty() && !titles.insert(entries[i].title).second;
        if (pathSeen || titleSeen) continue;
        kept.push_back(i);
        keyBytes += pathKeys[i].size();
    }
    section.entries.reserve(kept.size());
    section.pathKeys.reserve(kept.size(), keyBytes);
    // `kept` runs backwards, so this restores the file's order. Keys and entries are added
    // together because callers match them by index.
    for (auto i = kept.rbegin(); i != kept.rend(); ++i) {
        section.pathKeys.push_back(pathKeys[*i]);
        section.entries.push_back(std::move(entries[*i]));
    }
}

}  // namespace

std::optional<std::string> lineFault(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return "содержит нулевой знак (NUL)";
    if (text.find_first_of("\r\n") != std::string_view::npos) return "содержит перевод строки";
    return std::nullopt;
}

std::optional<std::string> titleFault(const std::string& title, const std::vector<std::string>& accountNames) {
    if (auto fault = lineFault(title)) return "Название " + *fault + ".";
    if (isHeaderOf(title, {accountNames.begin(), accountNames.end()}))
        return "Название \"" + title + "\" прочитается в файле списка как заголовок раздела пользователя.";
    return std::nullopt;
}

std::optional<std::string> pathFault(const std::string& path) {
    if (auto fault = lineFault(path)) return "Путь " + *fault + ".";
    // Only the path must not be empty; titleFault lets an empty title through.
    if (path.empty()) return "Путь пуст.";
    return std::nullopt;
}

std::optional<std::string> entryFault(const InfobaseEntry& entry, const std::vector<std::string>& accountNames) {
    if (auto fault = titleFault(entry.title, accountNames)) return fault;
    return pathFault(entry.path);
}

ListFile::ListFile(std::string_view bytes, const std::vector<std::string>& accountNames,
                   const platform::TextRules& rules) {
    const std::string text = platform::readTextFile(bytes).text;
    const std::vector<std::string_view> lines = linesOf(text);
    const std::unordered_set<std::string> names(accountNames.begin(), accountNames.end());
    std::vector<InfobaseEntry> entries;
    // No step here: the inner loop leaves i at the next header or at the end.
    for (std::size_t i = 0; i < lines.size();) {
        if (!lines[i].starts_with('*'))
            throw ListFileRefused(i + 1, "нет заголовка раздела (\"*\" и имя пользователя)");
        ListSection section{std::string(lines[i].substr(1)), {}, {}};
        entries.clear();
        // "*" is looked for only where a path is due. For "*u", "C:\Db", "Trade", "*v" i goes 0,
        // 1, 3 and stops at the next header.
        for (++i; i < lines.size() && !lines[i].starts_with('*'); i += 2) {
            // This refuses blank lines between sections too. Messages count lines from 1, hence i
            // + 1.
            if (lines[i].empty()) throw ListFileRefused(i + 1, kEmptyPath);
            if (i + 1 == lines.size()) throw ListFileRefused(i + 1, "путь без строки названия в конце файла");
            if (isHeaderOf(lines[i + 1], names))
                throw ListFileRefused(i + 2, "\"" + std::string(lines[i + 1]) +
                                                 "\" на месте названия — заголовок раздела: у пути строкой выше "
                                                 "нет строки названия");
            entries.push_back({std::string(lines[i + 1]), std::string(lines[i])});
        }
        keepLaterOfEach(entries, rules, section);
        // Must precede the push_back, as the size is then the index this section will get. emplace
        // leaves an earlier section of the same name in place.
        firstByName_.emplace(section.name, sections_.size());
        sections_.push_back(std::move(section));
    }
}

const ListSection* ListFile::section(const std::string& name) const {
    const auto found = firstByName_.find(name);
    return found == firstByName_.end() ? nullptr : &sections_[found->second];
}

void ListFileWriter::section(const std::string& accountName) { line("*" + accountName); }

void ListFileWriter::entry(const std::string& path, const std::string& title) {
    if (path.empty()) throw UnwritableText(title, "записано без пути");
    line(path);
    line(title);
}

void ListFileWriter::line(const std::string& text) {
    // Both checks come before the write, so no part of a refused line reaches the file.
    if (const auto fault = lineFault(text)) throw UnwritableText(text, *fault);
    const auto bytes = platform::toCp1251(text);
    if (!bytes) throw UnwritableText(text, "содержит знаки, которых нет в кодировке Windows-1251");
    file_.write(*bytes + "\r\n");
}

}  // namespace tilvar
