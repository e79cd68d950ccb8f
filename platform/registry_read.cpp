#include "platform/registry_read.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/parallel_runs.h"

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
    forEachRun(count, threads, [&](unsigned run, std::size_t first, std::size_t end) {
        // The last run goes on to the key's end, taking values added
        // meanwhile as one pass would.
        const bool last = run + 1 == threads;
        runs[run] = key.stringValuesAt(first, last ? std::numeric_limits<std::size_t>::max() : end - first);
    });
    std::vector<StringValue> values = std::move(runs[0]);
    for (unsigned run = 1; run < threads; ++run) {
        values.insert(values.end(), std::make_move_iterator(runs[run].begin()), std::make_move_iterator(runs[run].end()));
        runs[run] = {};
    }
    return values;
}

}  // namespace platform
