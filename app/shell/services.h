#pragma once
#include "platform/accounts.h"
#include "platform/background.h"
#include "platform/clipboard.h"
#include "platform/date_time.h"
#include "platform/file_store.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/hive_files.h"
#include "platform/journal_files.h"
#include "platform/processes.h"
#include "platform/protection.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/text_rules.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/loop.h"
#include "platform/ui/toolkit.h"

namespace tilvar {

// What the main window is given by its composition root: the real system
// in the program, in-memory stand-ins in tests.
struct Services {
    platform::Registry& registry;
    platform::Accounts& accounts;
    platform::Files& files;
    platform::Shell& shell;
    const platform::TextRules& textRules;
    platform::FileStore& fileStore;
    platform::DataProtection& protection;
    platform::Clipboard& clipboard;
    platform::Processes& processes;
    platform::Background& background;
    ui::Loop& loop;
    ui::Dialogs& dialogs;
    ui::Toolkit& toolkit;
    platform::DateTimeFormats& dateTimeFormats;
    // None where hive files are not loaded: accounts that are not logged
    // on are then reached through their passwords alone.
    platform::HiveFiles* hiveFiles = nullptr;
    // Where the undo records are kept; none: actions keep no record.
    platform::FileTree* undoFiles = nullptr;
    platform::JournalFiles* journals = nullptr;
};

}  // namespace tilvar
