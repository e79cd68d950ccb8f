/*
 * Holds the shown entries as two parallel text tables with a mark per row. load() replaces all
 * three together and counts up generation_; the other methods then work by row number and hand out
 * entries as copies.
 */
#include "shown_list.h"

#include <algorithm>

namespace tilvar {

void ShownList::clear() { load({}); }

void ShownList::load(InfobaseTable entries) {
    // A new table rather than a change in place: whoever still shares the old titles keeps them
    // intact.
    titles_ = std::make_shared<const platform::TextTable>(std::move(entries.titles));
    paths_ = std::move(entries.paths);
    // Sized by paths_, as count() is, so the two tables passed in must have equal lengths.
    marks_.assign(paths_.size(), 0);
    ++generation_;
}

int ShownList::marked() const { return static_cast<int>(std::count(marks_.begin(), marks_.end(), 1)); }

std::optional<InfobaseEntry> ShownList::entryAt(int row) const {
    if (row < 0 || row >= count()) return std::nullopt;
    return entry(row);
}

std::vector<InfobaseEntry> ShownList::markedEntries() const {
    std::vector<InfobaseEntry> marked;
    for (int row = 0; row < count(); ++row)
        if (isMarked(row)) marked.push_back(entry(row));
    return marked;
}

void ShownList::markWhere(const std::function<bool(const InfobaseEntry&)>& pick) {
    for (int row = 0; row < count(); ++row)
        if (pick(entry(row))) setMarked(row, true);
}

std::string ShownList::statusText() const {
    return "Всего информационных баз: " + std::to_string(count()) + " , помечено: " + std::to_string(marked());
}

}  // namespace tilvar
