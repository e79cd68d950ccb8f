// Any bytes as an update archive: the extraction ends in one of its
// outcomes, and whatever it writes lands directly in the update folder under
// a plain file name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/headless/memory_file_tree.h"
#include "updater/package/extraction.h"
#include "updater/package/file_names.h"

namespace {

constexpr std::string_view kFolder = "C:\\Update";

class CountingEvents : public tilvar::updater::package::ExtractionEvents {
public:
    void fileStarting(const std::string&) override {}
    bool fileProgress(int percent) override { return percent >= 0 && percent <= 100; }
    void totalProgress(int percent) override {
        if (percent < 0 || percent > 100) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::headless::MemoryFileTree files;
    files.createFolders(std::string(kFolder));
    CountingEvents events;
    const std::string_view archive(reinterpret_cast<const char*>(data), size);
    // Small limits, so a tiny input cannot ask for gigabytes.
    const auto result =
        tilvar::updater::package::extractArchive(archive, std::string(kFolder), files, events, {1000, 16u << 20});
    for (const std::string& path : files.created) {
        if (path.size() <= kFolder.size() + 1 || path.compare(0, kFolder.size() + 1, "C:\\Update\\") != 0)
            std::abort();
        const std::string name = path.substr(kFolder.size() + 1);
        if (!tilvar::updater::package::isPlainFileName(name) || !tilvar::updater::package::isSelected(name)) std::abort();
    }
    if (result.outcome == tilvar::updater::package::ExtractionOutcome::Done && result.extractedFiles != files.created)
        std::abort();
    return 0;
}
