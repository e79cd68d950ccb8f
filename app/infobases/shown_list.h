#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/infobases/titles_key.h"

namespace tilvar {

// The shown account's entries and their marks, in the order shown. The
// window's list control mirrors it: its rows are the titles, its ticks the
// marks.
class ShownList {
public:
    void clear();
    // Replaces the entries as a whole, taking the texts over rather than
    // copying them, every mark cleared.
    void load(std::vector<InfobaseEntry> entries);

    int count() const { return static_cast<int>(paths_.size()); }
    int marked() const;
    const std::vector<std::string>& titles() const { return titles_; }
    const std::vector<std::string>& paths() const { return paths_; }
    InfobaseEntry entry(int row) const {
        const auto at = static_cast<std::size_t>(row);
        return {titles_.at(at), paths_.at(at)};
    }
    // The entry of that row; nothing for a row the list does not have.
    std::optional<InfobaseEntry> entryAt(int row) const;
    // Changes with every load, so a routine that waited can tell that the
    // list it worked on has been replaced meanwhile.
    int generation() const { return generation_; }

    bool isMarked(int row) const { return marks_.at(static_cast<std::size_t>(row)) != 0; }
    void setMarked(int row, bool marked) { marks_.at(static_cast<std::size_t>(row)) = marked ? 1 : 0; }
    // The marked entries, top to bottom.
    std::vector<InfobaseEntry> markedEntries() const;
    // Marks every row the predicate picks; other rows keep their marks.
    void markWhere(const std::function<bool(const InfobaseEntry&)>& pick);

    // "Всего информационных баз: 12 , помечено: 3"
    std::string statusText() const;

private:
    std::vector<std::string> titles_;
    std::vector<std::string> paths_;
    std::vector<char> marks_;
    int generation_ = 0;
};

}  // namespace tilvar
