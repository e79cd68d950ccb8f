#include "platform/registry_read.h"

#include <algorithm>
#include <iterator>

#include "platform/parallel_runs.h"

namespace platform {

namespace {

// Starting a thread costs about as much as reading a few dozen values; under
// Wine 1,000 values read four times as fast on four threads as on one.
constexpr std::size_t kValuesPerThread = 250;
// Past this the registry, not the threads, sets the pace: under Wine 16
// threads read no faster than 8.
constexpr unsigned kMostThreads = 8;
// Values read in one call when handed out in chunks: few enough to hold
// little at a time, many enough that each call's own cost does not count.
constexpr std::size_t kChunkValues = 512;

}  // namespace

unsigned readerThreads(std::size_t values, unsigned processors) {
    const std::size_t byValues = values / kValuesPerThread;
    return static_cast<unsigned>(std::clamp<std::size_t>(std::min<std::size_t>(byValues, processors), 1, kMostThreads));
}

unsigned readStringValueChunks(RegistryKey& key, unsigned threads, const StringValueChunk& take) {
    const std::size_t count = threads > 1 ? key.valueCount() : 0;
    const unsigned runs = static_cast<unsigned>(std::clamp<std::size_t>(count, 1, std::max(threads, 1u)));
    forEachRun(count, runs, [&](unsigned run, std::size_t first, std::size_t end) {
        // The last run goes on to the key's end, taking values added
        // meanwhile as one pass would.
        const bool last = run + 1 == runs;
        for (std::size_t at = first; last || at < end;) {
            const std::size_t wanted = last ? kChunkValues : std::min(kChunkValues, end - at);
            std::vector<StringValue> chunk = key.stringValuesAt(at, wanted);
            const std::size_t got = chunk.size();
            if (got > 0) take(run, chunk);
            if (got < wanted) break;
            at += got;
        }
    });
    return runs;
}

std::vector<StringValue> readStringValues(RegistryKey& key, unsigned threads) {
    std::vector<std::vector<StringValue>> runs(std::max(threads, 1u));
    const unsigned used = readStringValueChunks(key, threads, [&](unsigned run, std::vector<StringValue>& chunk) {
        runs[run].insert(runs[run].end(), std::make_move_iterator(chunk.begin()), std::make_move_iterator(chunk.end()));
    });
    std::size_t total = 0;
    for (unsigned run = 0; run < used; ++run) total += runs[run].size();
    std::vector<StringValue> values = std::move(runs[0]);
    values.reserve(total);
    for (unsigned run = 1; run < used; ++run) {
        values.insert(values.end(), std::make_move_iterator(runs[run].begin()), std::make_move_iterator(runs[run].end()));
        runs[run] = {};
    }
    return values;
}

}  // namespace platform
