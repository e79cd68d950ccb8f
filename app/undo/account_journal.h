#pragma once
#include <string>
#include <vector>

#include "app/accounts/account_root.h"
#include "platform/registry.h"

namespace tilvar {

// What a run over accounts records its changes in, each account's apart.
class AccountJournal {
public:
    virtual ~AccountJournal() = default;
    // The run goes on to this account (`reached` says how, for the record):
    // the registry its step makes every change through.
    virtual platform::Registry& beginAccount(const std::string& name, const AccountRoot& root,
                                             const std::string& reached) = 0;
    // The account's Titles key, every value as stored, as the run read it
    // after beginAccount and before changing anything: the old state of
    // each value the step changes is taken from it.
    virtual void knowTitles(std::vector<platform::RawValue> values) = 0;
};

}  // namespace tilvar
