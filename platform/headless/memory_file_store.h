#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_store.h"

namespace platform::headless {

// Files as byte strings. A test can make writes fail after a number of
// bytes, or make the final rename fail, to see that the old file survives,
// or make reading a file fail with the platform's words.
class MemoryFileStore : public FileStore {
public:
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> readErrors;  // path -> the failure's text
    std::size_t failAfterBytes = static_cast<std::size_t>(-1);
    bool failCommit = false;
    bool failCreate = false;
    int replacementsOpen = 0;
    std::map<std::string, int> reads;  // path -> how often it was read

    std::optional<std::string> read(const std::string& path) override;
    std::unique_ptr<Replacement> replace(const std::string& path) override;
};

}  // namespace platform::headless
