#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/accounts/account_root.h"
#include "app/undo/reg_file.h"
#include "platform/registry.h"

namespace tilvar {

// One change an undo file asks for, at the key where the account is now.
struct UndoChange {
    RegOperation::Kind kind = RegOperation::Kind::CreateKey;
    platform::Hive hive = platform::Hive::CurrentUser;
    std::string path;
    platform::RawValue value;
};

// The changes of an account's undo file, its keys moved from the root they
// were recorded under (as the record's index names it) to where the account
// is reached now. Throws PlatformError for a file that cannot be read, or
// that names a key outside the recorded root: an undo never writes
// anywhere but in the account's own keys.
std::vector<UndoChange> undoChangesOf(std::string_view file, const std::string& recordedRoot, const AccountRoot& root);

// Makes the change. Throws PlatformError when the system refuses it.
void applyUndoChange(platform::Registry& registry, const UndoChange& change);

}  // namespace tilvar
