#pragma once
#include <cstddef>
#include <functional>

namespace platform {

// Splits positions 0 .. count-1 into `threads` runs of about equal length
// and calls work(run, first, end) for each, the first run on the calling
// thread and each other one on a thread of its own; returns once all are
// done. When runs fail, the failure of the earliest one is thrown.
void forEachRun(std::size_t count, unsigned threads,
                const std::function<void(unsigned run, std::size_t first, std::size_t end)>& work);

}  // namespace platform
