#pragma once
#include <windows.h>

#include <utility>

// Owners of the system's handles and buffers: each is released exactly once,
// whichever way the code that holds it is left.
namespace platform::win32 {

// A pointer-like handle, null when empty, released by Release.
template <typename T, typename Release>
class Unique {
public:
    Unique() = default;
    explicit Unique(T value) noexcept : value_(value) {}
    Unique(Unique&& other) noexcept : value_(other.release()) {}
    Unique& operator=(Unique&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~Unique() { reset(); }

    T get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != nullptr; }
    // For a call that hands the handle back through an out-parameter.
    T* put() noexcept {
        reset();
        return &value_;
    }
    T release() noexcept { return std::exchange(value_, nullptr); }
    void reset(T value = nullptr) noexcept {
        if (T old = std::exchange(value_, value)) Release{}(old);
    }

private:
    T value_ = nullptr;
};

struct CloseKey {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
struct CloseHandleObject {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
struct FreeLocal {
    void operator()(void* memory) const noexcept { LocalFree(memory); }
};

using Key = Unique<HKEY, CloseKey>;
// Kernel objects whose "no handle" is null: tokens, processes, threads, events.
using Handle = Unique<HANDLE, CloseHandleObject>;
// Memory the system allocated for the caller with LocalAlloc.
template <typename T>
using LocalBuffer = Unique<T*, FreeLocal>;

}  // namespace platform::win32
