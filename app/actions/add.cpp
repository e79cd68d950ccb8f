#include "add.h"

#include "app/actions/transfer.h"

namespace tilvar {

namespace {

// A new entry changes nothing an account already has.
constexpr MergeLimits kAddLimits{.keepTitles = true, .keepPaths = true};

}  // namespace

void addEntry(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
              const InfobaseEntry& entry, Report& report) {
    transferEntries(access, context, accounts, {entry}, kAddLimits, report);
}

}  // namespace tilvar
