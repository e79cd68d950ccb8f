#include "shown_list.h"

namespace tilvar {

void ShownList::clear() {
    ++generation_;
    rows_.clear();
    paths_.clear();
}

void ShownList::load(std::vector<InfobaseEntry> entries) {
    std::vector<std::string> titles;
    titles.reserve(entries.size());
    paths_.clear();
    paths_.reserve(entries.size());
    for (auto& entry : entries) {
        titles.push_back(std::move(entry.title));
        paths_.push_back(std::move(entry.path));
    }
    entries = {};
    ++generation_;
    rows_.setRows(std::move(titles));
}

std::vector<InfobaseEntry> ShownList::markedEntries() const {
    std::vector<InfobaseEntry> marked;
    for (int row = 0; row < count(); ++row)
        if (rows_.checked(row)) marked.push_back(entry(row));
    return marked;
}

std::optional<InfobaseEntry> ShownList::currentEntry() const {
    const int row = rows_.current();
    if (row < 0 || row >= count()) return std::nullopt;
    return entry(row);
}

void ShownList::markWhere(const std::function<bool(const InfobaseEntry&)>& pick) {
    for (int row = 0; row < count(); ++row)
        if (pick(entry(row))) rows_.setChecked(row, true);
}

std::string ShownList::statusText() const {
    return "Всего информационных баз: " + std::to_string(count()) + " , помечено: " + std::to_string(marked());
}

}  // namespace tilvar
