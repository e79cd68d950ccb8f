#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/registry.h"

namespace platform {

// How many threads read a key of this many values on a machine with this
// many processors. Each value is a round trip to the registry (a kernel
// call, under Wine a request to its server), so a large key reads faster
// shared out; a small one reads on the caller's thread alone, where
// starting threads would cost more than it saves.
unsigned readerThreads(std::size_t values, unsigned processors);

// What key.stringValues() gives, read by up to `threads` threads that each
// take one run of positions, merged back in the key's own order.
std::vector<StringValue> readStringValues(RegistryKey& key, unsigned threads);
// What key.rawValues() gives, read the same way.
std::vector<RawValue> readRawValues(RegistryKey& key, unsigned threads);
// What key.subkeyNames() gives, read the same way.
std::vector<std::string> readSubkeyNames(RegistryKey& key, unsigned threads);
// The value as stringValues() gives it.
StringValue stringValueOf(const RawValue& value);

// The same values handed to `take` a chunk of some hundreds at a time, on
// the thread that read them, with the number of its run: the runs follow
// one another in the key's order and each run's chunks come in order. A
// large key is so never held whole as separate strings. Returns how many
// runs there were.
using StringValueChunk = std::function<void(unsigned run, std::vector<StringValue>& chunk)>;
unsigned readStringValueChunks(RegistryKey& key, unsigned threads, const StringValueChunk& take);
// The values as stored, handed out the same way.
using RawValueChunk = std::function<void(unsigned run, std::vector<RawValue>& chunk)>;
unsigned readRawValueChunks(RegistryKey& key, unsigned threads, const RawValueChunk& take);

}  // namespace platform
