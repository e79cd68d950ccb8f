#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/infobases/titles_key.h"
#include "platform/text_table.h"

namespace tilvar {

// The shown account's entries and their marks, in the order shown, each
// text held once. The window's list control mirrors it: its rows are the
// titles (shared with it, not copied), its ticks the marks.
class ShownList {
public:
    using Titles = std::shared_ptr<const platform::TextTable>;

    void clear();
    // Replaces the entries as a whole, taking the texts over rather than
    // copying them, every mark cleared.
    void load(InfobaseTable entries);

    int count() const { return static_cast<int>(paths_.size()); }
    int marked() const;
    const Titles& titles() const { return titles_; }
    const platform::TextTable& paths() const { return paths_; }
    InfobaseEntry entry(int row) const {
        const auto at = static_cast<std::size_t>(row);
        return {std::string(titles_->at(at)), std::string(paths_.at(at))};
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
    Titles titles_ = std::make_shared<const platform::TextTable>();
    platform::TextTable paths_;
    std::vector<char> marks_;
    int generation_ = 0;
};

}  // namespace tilvar
