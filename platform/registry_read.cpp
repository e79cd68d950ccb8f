#include "platform/registry_read.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <thread>

namespace platform {

namespace {

// Starting a thread costs about as much as reading a few dozen values; under
// Wine 1,000 values read four times as fast on four threads as on one.
constexpr std::size_t kValuesPerThread = 250;
// Past this the registry, not the threads, sets the pace: under Wine 16
// threads read no faster than 8.
constexpr unsigned kMostThreads = 8;

}  // namespace

unsigned readerThreads(std::size_t values, unsigned processors) {
    const std::size_t byValues = values / kValuesPerThread;
    return static_cast<unsigned>(std::clamp<std::size_t>(std::min<std::size_t>(byValues, processors), 1, kMostThreads));
}

std::vector<StringValue> readStringValues(RegistryKey& key, unsigned threads) {
    if (threads <= 1) return key.stringValues();
    const std::size_t count = key.valueCount();
    threads = static_cast<unsigned>(std::clamp<std::size_t>(count, 1, threads));
    if (threads == 1) return key.stringValues();

    std::vector<std::vector<StringValue>> runs(threads);
    std::vector<std::exception_ptr> failures(threads);
    const auto readRun = [&](unsigned run) {
        const std::size_t first = count * run / threads;
        // The last run goes on to the key's end, taking values added meanwhile as one pass would.
        const std::size_t length = run + 1 == threads ? std::numeric_limits<std::size_t>::max()
                                                      : count * (run + 1) / threads - first;
        try {
            runs[run] = key.stringValuesAt(first, length);
        } catch (...) {
            failures[run] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned run = 1; run < threads; ++run) helpers.emplace_back(readRun, run);
        readRun(0);
    }
    // The failure one pass would have met first.
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);

    std::vector<StringValue> values = std::move(runs[0]);
    for (unsigned run = 1; run < threads; ++run) {
        values.insert(values.end(), std::make_move_iterator(runs[run].begin()), std::make_move_iterator(runs[run].end()));
        runs[run] = {};
    }
    return values;
}

}  // namespace platform
