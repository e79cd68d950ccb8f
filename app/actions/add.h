#pragma once
#include "app/actions/account_run.h"

namespace tilvar {

// Add: one entry typed on the entry panel, merged into every chosen account
// that has neither its title nor its path, whatever the settings allow the
// other merges.
void addEntry(ActionHost& host, const ActionContext& context);

}  // namespace tilvar
