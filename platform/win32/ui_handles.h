#pragma once
#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include <utility>

// Owning wrappers over the handles the form library creates.
namespace platform::win32::peers {

template <class Handle, auto Release>
class Owned {
public:
    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle) {}
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept : handle_(other.release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    // The handle is someone else's from now on (a window the system destroyed).
    Handle release() { return std::exchange(handle_, Handle{}); }
    void reset(Handle handle = Handle{}) {
        if (handle_) Release(handle_);
        handle_ = handle;
    }

private:
    Handle handle_{};
};

// Imported functions have no constant address; these small ones do.
inline void releaseGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void releaseWindow(HWND window) { DestroyWindow(window); }
inline void releaseMenu(HMENU menu) { DestroyMenu(menu); }
inline void releaseTheme(HTHEME theme) { CloseThemeData(theme); }
inline void releaseImageList(HIMAGELIST list) { ImageList_Destroy(list); }

using FontHandle = Owned<HFONT, releaseGdiObject>;
using BrushHandle = Owned<HBRUSH, releaseGdiObject>;
using WindowHandle = Owned<HWND, releaseWindow>;
using MenuHandle = Owned<HMENU, releaseMenu>;
using ThemeHandle = Owned<HTHEME, releaseTheme>;
using ImageListHandle = Owned<HIMAGELIST, releaseImageList>;

// A window's device context for the time of a scope.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() { if (dc_) ReleaseDC(window_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// An object selected into a DC until the end of a scope.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selected() { SelectObject(dc_, previous_); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace platform::win32::peers
