#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace platform {

// A file that grows piece by piece: each piece is in the system's hands
// (written through the program's own buffers) before `append` returns, so
// it outlives the program should it stop right after.
class JournalFile {
public:
    virtual ~JournalFile() = default;
    // Throws PlatformError in the system's words when the write is refused.
    virtual void append(std::string_view bytes) = 0;
};

// Where a program keeps journals of its own work.
class JournalFiles {
public:
    virtual ~JournalFiles() = default;
    // The running user's local application data folder, without a trailing
    // backslash; empty when the system names none.
    virtual std::string localDataFolder() = 0;
    // The local time now, to stamp a journal with.
    virtual CivilTime localTime() = 0;
    // Opened for appending, created when missing. Throws PlatformError in
    // the system's words.
    virtual std::unique_ptr<JournalFile> openForAppend(const std::string& path) = 0;
};

}  // namespace platform
