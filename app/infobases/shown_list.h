#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/infobases/titles_key.h"
#include "platform/ui/check_list.h"

namespace tilvar {

// The shown account's entries: the titles are the rows of the list control
// (which holds the marks), paths[k] is the path of row k.
class ShownList {
public:
    explicit ShownList(ui::CheckList& rows) : rows_(rows) {}

    void clear();
    // Replaces rows and paths as a whole, taking the texts over rather than
    // copying them: a list of 100,000 entries is held once.
    void load(std::vector<InfobaseEntry> entries);

    int count() const { return rows_.count(); }
    int marked() const { return rows_.checkedCount(); }
    const std::vector<std::string>& paths() const { return paths_; }
    InfobaseEntry entry(int row) const { return {rows_.rowText(row), paths_.at(static_cast<std::size_t>(row))}; }
    // Changes with every load, so a routine that waited can tell that the
    // list it worked on has been replaced meanwhile.
    int generation() const { return generation_; }

    // The marked entries, top to bottom.
    std::vector<InfobaseEntry> markedEntries() const;
    // The entry under the cursor; nothing while the list is empty.
    std::optional<InfobaseEntry> currentEntry() const;
    // Marks every row the predicate picks; other rows keep their marks.
    void markWhere(const std::function<bool(const InfobaseEntry&)>& pick);

    // "Всего информационных баз: 12 , помечено: 3"
    std::string statusText() const;

private:
    ui::CheckList& rows_;
    std::vector<std::string> paths_;
    int generation_ = 0;
};

}  // namespace tilvar
