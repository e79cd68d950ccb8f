#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace tilvar {

// The registry editor's own file format, which `reg import` and a double
// click apply: UTF-16 LE with a byte-order mark, a version line, then
// blocks of a key and its values. Text here is UTF-8 with CR LF line ends;
// regFileBytes makes the file of it.
inline constexpr const char* kRegFileVersion = "Windows Registry Editor Version 5.00";

// The key as the registry editor names it: "HKEY_USERS\S-1-5-21-...\Software".
std::string regKeyName(platform::Hive hive, const std::string& path);

// Blocks, each one beginning with an empty line.
std::string regRemovedKeyBlock(const std::string& key);                                // [-key]
std::string regValueBlock(const std::string& key, const platform::RawValue& value);    // [key] "name"=data
std::string regRemovedValueBlock(const std::string& key, const std::string& name);     // [key] "name"=-
// The key and everything below it, first removed whole, so that applying
// it leaves the tree exactly as it stands here.
std::string regTreeBlock(const std::string& key, const platform::KeyTree& tree);

// The file's first bytes: the byte-order mark, the version line and comment
// lines (each given without its ";"); then the blocks, encoded.
std::string regFileHead(const std::vector<std::string>& comments);
std::string regFileEncoded(std::string_view text);

// What a file asks for, in its order.
struct RegOperation {
    enum class Kind { RemoveKey, CreateKey, SetValue, RemoveValue };
    Kind kind = Kind::CreateKey;
    std::string key;         // as the file names it
    platform::RawValue value;  // the value set, or the name of the one removed
};

// Reads a file in the format above (also one written by the registry editor).
// Throws PlatformError naming the line it cannot read.
std::vector<RegOperation> parseRegFile(std::string_view bytes);

// Where a key the file names lies: its hive and its path below it; false
// for a root this program does not write to.
bool splitRegKeyName(const std::string& key, platform::Hive& hive, std::string& path);

}  // namespace tilvar
