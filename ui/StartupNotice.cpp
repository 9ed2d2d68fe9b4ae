/*
 * Carries a launcher's startup notice from the start of a run to its end. TakeLaunchNotice() reads
 * it from the environment, and EndLaunchedRun() later shows a failure and closes the notice. On
 * X11 closing means a text message, escaped, cut into pieces and sent to the root window as client
 * messages.
 */
#include "ui/StartupNotice.h"

#include <algorithm>
#include <cstring>

#include <QGuiApplication>
#include <QMessageBox>

#if defined(TALLO_HAVE_X11) && !defined(Q_OS_WIN)
#include <X11/Xlib.h>
#endif

LaunchNotice TakeLaunchNotice()
{
    LaunchNotice notice;
    notice.startupId = qgetenv("DESKTOP_STARTUP_ID").toStdString();
    // Either variable marks a launched run, but only the X11 one gives an id; with the token alone
    // the id stays empty and no X11 message is sent.
    notice.launched = !notice.startupId.empty() || !qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN");
    return notice;
}

std::vector<std::string> StartupMessagePieces(const std::string& message)
{
    std::string bytes = message;
    // The nul tells the receiver where the message ends. 40 bytes of text thus become 41, in
    // pieces of 20, 20 and 1.
    bytes.push_back('\0');
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < bytes.size(); at += 20)
        pieces.push_back(bytes.substr(at, 20));
    return pieces;
}

std::string StartupRemoveMessage(const std::string& id)
{
    std::string message = "remove: ID=\"";
    // An unescaped quote in the id would end the quoted value early: a"b goes out as a\"b.
    for (const char c : id) {
        if (c == '"' || c == '\\')
            message.push_back('\\');
        message.push_back(c);
    }
    message.push_back('"');
    return message;
}

namespace {

// Ends the startup notice of the launcher on X11 (the window system ends
// one on Wayland by itself when the token is not used).
void EndStartupNotice(const std::string& id)
{
#if defined(TALLO_HAVE_X11) && !defined(Q_OS_WIN)
    // Null when Qt runs on another platform than X11, such as Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (id.empty() || !x11 || !x11->display())
        return;
    Display* display = x11->display();
    const Window root = DefaultRootWindow(display);
    // The messages come from a window of the sender's own.
    const Window sender = XCreateSimpleWindow(display, root, -100, -100, 1, 1, 0, 0, 0);
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    bool first = true;
    for (const std::string& piece : StartupMessagePieces(StartupRemoveMessage(id))) {
        XEvent event;
        // A last piece shorter than 20 bytes leaves the rest of the data zero.
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        // The same window for every piece, as the receiver joins pieces by it.
        event.xclient.window = sender;
        event.xclient.message_type = first ? begin : more;
        event.xclient.format = 8;
        // Fits because a piece is at most 20 bytes, the size of this field.
        std::memcpy(event.xclient.data.b, piece.data(), piece.size());
        XSendEvent(display, root, False, PropertyChangeMask, &event);
        first = false;
    }
    XDestroyWindow(display, sender);
    // Xlib buffers requests, and the run is about to end, so they are pushed out now.
    XFlush(display);
#else
    (void)id;
#endif
}

} // namespace

void EndLaunchedRun(const LaunchNotice& notice, int status, const QStringList& said)
{
    if (!notice.launched)
        return;
    // The offscreen platform of a run without a display shows nothing.
    const QString platform = QGuiApplication::platformName();
    // A message box there would wait for a click nobody can give.
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    if (status != 0 && !said.isEmpty()) {
        // exec() returns once the box is closed, so the notice ends only after that.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tallo"), said.join(QLatin1Char('\n')), QMessageBox::Ok);
        box.exec();
    }
    EndStartupNotice(notice.startupId);
}
