#include "PlatformStart.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/resource.h>
#include <utility>

namespace PlatformStart {
namespace {

struct HeldMessage
{
    QtMsgType type;
    QString text;
};

QtMessageHandler s_previous = nullptr;
QList<HeldMessage> s_held;

// What Qt's platform plugin says when it finds no display: an English hint about plugins,
// then abort(). The user is told what is missing instead, and how to run the program.
[[noreturn]] void exitWithoutDisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty()) {
        std::fputs("kalmoria: no display to show the window on: neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set.\n",
                   stderr);
    } else {
        QByteArray named;
        for (const auto& [name, value] :
             {std::pair("DISPLAY", display), {"WAYLAND_DISPLAY", wayland}}) {
            if (!value.isEmpty()) {
                named += (named.isEmpty() ? "" : " or ") + QByteArray(name) + "=\"" + value + '"';
            }
        }
        std::fprintf(stderr, "kalmoria: no display to show the window on: nothing answers at %s.\n",
                     named.constData());
    }
    std::fputs("Start Kalmoria from a desktop session, or name a running X server, for example "
               "DISPLAY=:0 kalmoria\n(without a screen: xvfb-run kalmoria).\n",
               stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// A desktop platform that could not start; one asked for by name (offscreen, vnc) fails for
// its own reasons, which Qt's message tells.
bool isDisplayFailure(const QString& fatal)
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    return fatal.contains(QLatin1String("platform plugin")) &&
           (platform.isEmpty() || platform.startsWith(QLatin1String("xcb")) ||
            platform.startsWith(QLatin1String("wayland")));
}

// Messages are held while the application object is made: when it fails for want of a
// display, Qt's plugin warnings would only bury the one line that says what to do.
void holdMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        s_held.append({type, text});
        return;
    }
    if (isDisplayFailure(text)) {
        exitWithoutDisplay();
    }
    for (const HeldMessage& held : std::as_const(s_held)) {
        s_previous(held.type, context, held.text);
    }
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
    std::_Exit(1);
}

void* doNothing(void*)
{
    return nullptr;
}

// Qt waits without end for threads it starts: the D-Bus connection that the menu bar asks for
// is made on one, and with no thread to make it the window never comes. A process that may
// make none (its user's process limit reached) says so and ends before anything waits.
void requireThreads()
{
    pthread_t thread;
    const int error = ::pthread_create(&thread, nullptr, doNothing, nullptr);
    if (error == 0) {
        ::pthread_join(thread, nullptr);
        return;
    }
    std::fprintf(stderr, "kalmoria: no new thread can be made (%s), and the program needs some.\n",
                 std::strerror(error));
    struct rlimit limit
    {
    };
    if (error == EAGAIN && ::getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::fprintf(stderr,
                     "The user's processes and threads may be at their limit (ulimit -u: %llu).\n",
                     static_cast<unsigned long long>(limit.rlim_cur));
    }
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

void prepare()
{
    requireThreads();
    // libdbus aborts the process on a failed check by default; Qt's accessibility code trips
    // one when the session or accessibility bus goes away while it connects
    // (dbus_pending_call_block(NULL)). It reads the variable once, on its first check.
    if (!qEnvironmentVariableIsSet("DBUS_FATAL_WARNINGS")) {
        qputenv("DBUS_FATAL_WARNINGS", "0");
    }
    s_previous = qInstallMessageHandler(holdMessages);
}

void finish()
{
    qInstallMessageHandler(s_previous);
    const QMessageLogContext context;
    for (const HeldMessage& held : std::as_const(s_held)) {
        s_previous(held.type, context, held.text);
    }
    s_held.clear();
}

} // namespace PlatformStart
