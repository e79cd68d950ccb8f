#pragma once
#include <string>

#include "app/settings/settings.h"
#include "app/undo/undo_records.h"
#include "cli/arguments.h"
#include "cli/console_access.h"
#include "platform/accounts.h"
#include "platform/console.h"
#include "platform/file_store.h"

namespace tilvar::cli {

// How a command line run ended: its process exit code.
enum ExitCode : int {
    kDone = 0,
    kNothingMatched = 1,
    kBadArguments = 2,
    kSomeUnreachable = 3,
    kSystemError = 4,
    kRefused = 5,  // some of what was asked for was refused, each with its reason in the report
};

// What a command works with: the real system in the program, stand-ins in
// tests.
struct CommandSystem {
    platform::Registry& registry;
    platform::Accounts& accounts;
    platform::Files& files;
    const platform::TextRules& rules;
    platform::FileStore& fileStore;
    platform::DataProtection& protection;
    platform::Processes& processes;
    platform::Console& console;
    platform::HiveFiles* hiveFiles = nullptr;  // null where hive files are not used
    UndoRecords* undoRecords = nullptr;        // null: runs keep no undo record
};

// Runs a parsed command line: its report on standard output in the chosen
// format, messages and errors on standard error. The settings file beside
// the program gives the defaults of what the options switch on.
int runCommand(const Invocation& invocation, CommandSystem& system, const SettingsValues& stored);

}  // namespace tilvar::cli
