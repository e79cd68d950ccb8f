#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/headless/memory_registry.h"
#include "platform/hive_files.h"

namespace platform::headless {

// Hive files in memory, each a registry of its own whose keys stand at the
// root of its HKEY_USERS. Loading plants a copy of a file's keys under
// HKEY_USERS\<name> of the registry; unloading writes the loaded keys back
// to the file and removes them, and is refused while a key below is open,
// as Windows does.
class MemoryHiveFiles : public HiveFiles {
public:
    explicit MemoryHiveFiles(MemoryRegistry& registry) : registry_(registry) {}

    bool privileged = true;  // the process's token holds both privileges
    std::map<std::string, std::string> variables{{"SystemDrive", "C:"}};
    std::map<std::string, MemoryRegistry> files;      // by path
    std::map<std::string, std::string> refusedLoads;  // path -> the failure's text
    int failingUnloads = 0;                           // so many unloads to come fail
    std::map<std::string, std::string> loaded;        // name -> path
    std::vector<std::string> calls;                   // "load NAME PATH", "unload NAME", in order

    bool enablePrivileges() override { return privileged; }
    std::string expandVariables(const std::string& text) override;
    void load(const std::string& name, const std::string& file) override;
    void unload(const std::string& name) override;

private:
    MemoryRegistry& registry_;
};

}  // namespace platform::headless
