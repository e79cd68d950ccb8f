/*
 * Shares a range of positions among threads and carries their exceptions back to the caller.
 */
#include "platform/parallel_runs.h"

#include <exception>
#include <thread>
#include <vector>

namespace platform {

void forEachRun(std::size_t count, unsigned threads,
                const std::function<void(unsigned run, std::size_t first, std::size_t end)>& work) {
    if (threads == 0) threads = 1;
    std::vector<std::exception_ptr> failures(threads);
    const auto runOne = [&](unsigned run) {
        try {
            // With 10 positions and 4 runs the bounds are 0, 2, 5, 7, 10: no gap, no overlap.
            work(run, count * run / threads, count * (run + 1) / threads);
        } catch (...) {
            failures[run] = std::current_exception();
        }
    };
    {
        // Leaving this block joins the helpers, so failures is read after all writes.
        std::vector<std::jthread> helpers;
        helpers.reserve(threads - 1);
        for (unsigned run = 1; run < threads; ++run) helpers.emplace_back(runOne, run);
        runOne(0);
    }
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace platform
