#pragma once
#include <vector>

#include "app/infobases/titles_list.h"

namespace tilvar {

class TfmTilvar;
class ActionFrame;
class ListFileWriter;

// Save: the marked entries of the shown account, and the entries of every
// ticked account that share a title or a path with them, into a list file.
class SaveAction {
public:
    SaveAction(TfmTilvar& window, ActionFrame& frame) : w_(window), frame_(frame) {}

    void opSaveClick();

private:
    // False when nothing was written because the run was cut short.
    bool prSaveAll(ListFileWriter& file);
    void prSaveOne(ListFileWriter& file);
    void rememberChoice(const std::string& chosen);

    TfmTilvar& w_;
    ActionFrame& frame_;
};

}  // namespace tilvar
