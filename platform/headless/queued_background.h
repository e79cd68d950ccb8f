#pragma once
#include <deque>
#include <functional>
#include <utility>

#include "platform/background.h"

namespace platform::headless {

// Background work that waits until the test lets it run, so a test sees
// exactly what happens before and after an answer arrives.
class QueuedBackground : public Background {
public:
    void run(std::function<void()> work, std::function<void()> done) override {
        queue_.emplace_back(std::move(work), std::move(done));
    }
    std::size_t pending() const { return queue_.size(); }
    // Runs every queued job, with what it queues meanwhile.
    void runAll() {
        while (!queue_.empty()) {
            auto [work, done] = std::move(queue_.front());
            queue_.pop_front();
            work();
            done();
        }
    }

private:
    std::deque<std::pair<std::function<void()>, std::function<void()>>> queue_;
};

}  // namespace platform::headless
