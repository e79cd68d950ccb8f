#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/processes.h"
#include "platform/ui/form.h"

namespace tilvar::updater {

// What the updater knows of the update it is installing, fixed at start.
struct UpdateTarget {
    platform::WindowId mainWindow = 0;
    std::uint32_t mainProcessId = 0;
    std::string mainExePath;
    std::string updateDir;  // ends with a backslash
    std::string archiveUrl, archivePath;
    std::string newVersion;
    std::vector<std::string> newsLines;
};

// How an extraction or installation step tells the window where it is.
class StepProgress {
public:
    virtual ~StepProgress() = default;
    virtual void showPercent(int percent) = 0;
    virtual void showInfo(const std::string& text) = 0;
    // Cancel or a close request came; the step should stop at its next chance.
    virtual bool stopRequested() const = 0;
    // Lets the window handle what the user did meanwhile.
    virtual void processPending() = 0;
    // Handles messages until `over` holds or the time is up, whichever
    // comes first; `over` is asked again at least every tenth of a second.
    virtual void waitAtMost(int milliseconds, const std::function<bool()>& over) = 0;
};

// A step ends done, or failed with the text the failure page shows.
struct StepOutcome {
    bool done = false;
    std::string failure;
};

// The part of the update that follows a finished download: the archive
// extracted into the update directory, the files installed into the main
// program's folder, and the new main program started.
class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;
    virtual StepOutcome extract(const UpdateTarget& target, StepProgress& progress) = 0;
    virtual StepOutcome install(const UpdateTarget& target, StepProgress& progress) = 0;
    virtual void startNewVersion(const UpdateTarget& target) = 0;
};

// The window with the news of the offered version, open while the notice is up.
class NewsDisplay {
public:
    virtual ~NewsDisplay() = default;
    // Opens it, owned by `owner`, or brings it to the front.
    virtual void open(const UpdateTarget& target, ui::Form& owner) = 0;
    virtual bool visible() const = 0;
    virtual void close() = 0;
};

}  // namespace tilvar::updater
