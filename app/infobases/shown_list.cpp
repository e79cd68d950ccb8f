#include "shown_list.h"

namespace tilvar {

void ShownList::clear() {
    rows_.clear();
    paths_.clear();
}

void ShownList::load(const std::vector<InfobaseEntry>& entries) {
    std::vector<std::string> titles;
    titles.reserve(entries.size());
    paths_.clear();
    paths_.reserve(entries.size());
    for (const auto& entry : entries) {
        titles.push_back(entry.Title);
        paths_.push_back(entry.Path);
    }
    rows_.setRows(std::move(titles));
}

std::string ShownList::statusText() const {
    return "Всего информационных баз: " + std::to_string(count()) + " , помечено: " + std::to_string(marked());
}

}  // namespace tilvar
