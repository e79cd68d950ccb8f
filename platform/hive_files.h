#pragma once
#include <string>

#include "platform/error.h"

namespace platform {

// Registry hive files of profiles, loaded under HKEY_USERS by a process that
// holds the backup and restore privileges (an elevated administrator).
class HiveFiles {
public:
    virtual ~HiveFiles() = default;
    // Enables both privileges for the process; false when its token lacks
    // either (not elevated) or the system refuses.
    virtual bool enablePrivileges() = 0;
    // The text with its %NAME% variables replaced from the environment.
    virtual std::string expandVariables(const std::string& text) = 0;
    // Loads the file as the key HKEY_USERS\<name>. Throws PlatformError
    // naming the file when refused (in use, damaged, no privilege); nothing
    // is loaded then.
    virtual void load(const std::string& name, const std::string& file) = 0;
    // Unloads the key loaded under that name, writing its changes back to
    // its file. Every key opened below it must be closed first. Throws
    // PlatformError when refused; the hive stays loaded then.
    virtual void unload(const std::string& name) = 0;
};

}  // namespace platform
