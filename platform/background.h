#pragma once
#include <functional>

namespace platform {

// Work that may block (a folder on a file server that does not answer) runs
// off the window's thread; its result is handed back to the window's thread.
class Background {
public:
    virtual ~Background() = default;
    // `work` runs on a worker thread and must touch only what it owns;
    // `done` runs later on the window's thread, unless this object is gone.
    virtual void run(std::function<void()> work, std::function<void()> done) = 0;
};

}  // namespace platform
