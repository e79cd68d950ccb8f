#pragma once
#include <functional>

#include "platform/ui/check_list.h"

namespace tilvar {

// The marking commands both lists share: the infobase list marks entries,
// the users panel ticks accounts.
enum class Marking { All, None, Current, Invert, ToEnd, ToStart };

// Sets the ticks as the command says. A row `tickable` refuses is never
// ticked, though it may be unticked; without the test every row is. The
// current row's tick is turned over, the cursor stays where it is.
void applyMarking(ui::CheckList& list, Marking marking, const std::function<bool(int row)>& tickable = {});

}  // namespace tilvar
