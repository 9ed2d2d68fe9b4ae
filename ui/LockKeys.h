#pragma once

#include <optional>

struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// Whether Caps Lock, Num Lock and Scroll Lock are on, where the platform can
// tell: under X11 (from the keyboard's indicators) and on Windows. Empty
// elsewhere, for instance on Wayland or without a window system.
std::optional<LockKeyState> QueryLockKeys();
