#pragma once
#include <string>

// Answers taken from the system directly, to hold the backends against.
namespace peers {

// String SID of the process token's user, empty when it cannot be read.
std::wstring processUserSid();

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& path() const { return path_; }  // with a trailing backslash
    std::wstring file(const std::wstring& name, const std::string& content = "x") const;

private:
    std::wstring path_;
};

}  // namespace peers
