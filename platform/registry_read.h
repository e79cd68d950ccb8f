#pragma once
#include <cstddef>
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

}  // namespace platform
