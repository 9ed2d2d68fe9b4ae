/*
 * Reads the three lock states through the platform's own calls, chosen when compiling; an empty
 * result means unknown, not off.
 */
#include "ui/LockKeys.h"

#include <QGuiApplication>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(TALLO_HAVE_X11)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

#if defined(TALLO_HAVE_X11) && !defined(Q_OS_WIN)
namespace {

bool IndicatorOn(Display* display, const char* name)
{
    const Atom atom = XInternAtom(display, name, False);
    Bool on = False;
    // An indicator the keyboard does not have counts as off.
    if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on == True;
}

} // namespace
#endif

std::optional<LockKeyState> QueryLockKeys()
{
#if defined(Q_OS_WIN)
    LockKeyState state;
    // The lowest bit is the toggle state; the high bit says the key is held down, so testing for
    // non-zero would take a held key for a lock.
    state.caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    state.num = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    state.scroll = (GetKeyState(VK_SCROLL) & 1) != 0;
    return state;
#elif defined(TALLO_HAVE_X11)
    // Null before the application object exists or when Qt runs on another platform, such as
    // Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return std::nullopt;
    Display* display = x11->display();
    LockKeyState state;
    state.caps = IndicatorOn(display, "Caps Lock");
    state.num = IndicatorOn(display, "Num Lock");
    state.scroll = IndicatorOn(display, "Scroll Lock");
    return state;
#else
    return std::nullopt;
#endif
}
