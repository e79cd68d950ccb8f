/*
 * Answers tests' questions straight from the system: the running account's SID as text and a
 * scratch folder. The SID goes from the process token to TOKEN_USER bytes to a string, and the
 * first call that fails ends it with an empty result.
 */
#include "peers.h"

#include "platform/win32/handles.h"

#include <sddl.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace peers {

using platform::win32::Handle;
using platform::win32::LocalBuffer;

std::wstring processUserSid() {
    Handle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    DWORD size = 0;
    // With no buffer this call fails by design and just reports the size; the second call's result
    // is the one that counts.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (!GetTokenInformation(token.get(), TokenUser, user.data(), size, &size)) return {};
    LocalBuffer<wchar_t> text;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, text.put())) return {};
    return text.get();
}

TempFolder::TempFolder(const std::wstring& name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        (name + L"-" + std::to_wstring(GetCurrentProcessId()));
    // Process ids come round again, so a folder left by an earlier process is cleared before
    // create_directory.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    path_ = folder.wstring() + L"\\";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::wstring TempFolder::file(const std::wstring& name, const std::string& content) const {
    const std::wstring path = path_ + name;
    std::ofstream(std::filesystem::path(path), std::ios::binary) << content;
    return path;
}

}  // namespace peers
