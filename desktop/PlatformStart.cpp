#include "PlatformStart.h"

#include <QAccessible>
#include <QByteArray>
#include <QList>
#include <QSemaphore>
#include <QString>
#include <QThreadPool>
#include <QtGlobal>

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

// What QThread::start() says when the system makes no thread, before the reason in brackets.
const QLatin1String ThreadCreationError("QThread::start: Thread creation error");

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

// The user is told what is missing rather than left with a window that never comes.
[[noreturn]] void exitWithoutThreads(const QByteArray& reason)
{
    std::fprintf(stderr, "kalmoria: no new thread can be made (%s), and the program needs some.\n",
                 reason.constData());
    struct rlimit limit
    {
    };
    if (::getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::fprintf(stderr,
                     "The user's processes and threads may be at their limit (ulimit -u: %llu).\n",
                     static_cast<unsigned long long>(limit.rlim_cur));
    }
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
// display, Qt's plugin warnings would only bury the one line that says what to do. Qt waits
// without end for each thread it starts (the X event reader, the session bus's, its painting
// pool's), so one that cannot be made ends the program here, before anything waits for it.
void holdMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(ThreadCreationError)) {
        QString reason = text.mid(ThreadCreationError.size()).trimmed();
        if (reason.startsWith(u'(') && reason.endsWith(u')')) {
            reason = reason.mid(1, reason.size() - 2);
        }
        exitWithoutThreads(reason.toLocal8Bit());
    }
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

// A process that may make no thread at all (its user's process limit reached) says so before
// anything waits for one.
void requireThreads()
{
    pthread_t thread;
    const int error = ::pthread_create(&thread, nullptr, doNothing, nullptr);
    if (error != 0) {
        exitWithoutThreads(std::strerror(error));
    }
    ::pthread_join(thread, nullptr);
}

// Qt splits large fills and image conversions over its global thread pool and waits for the
// parts; a pool thread that cannot be made would leave that wait without end. The pool's
// threads (two are plenty for one window) are made now, and kept, so it never makes another.
void startPaintingThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(qMin(pool->maxThreadCount(), 2));
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    // Each task holds its thread until all have one: an idle thread would take the next.
    QSemaphore started;
    QSemaphore allStarted;
    QSemaphore done;
    for (int i = 0; i < count; ++i) {
        pool->start([&] {
            started.release();
            allStarted.acquire();
            done.release();
        });
    }
    started.acquire(count);
    allStarted.release(count);
    done.acquire(count);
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
    // The accessibility bridge joins the session bus on a thread of Qt's, which the menu bar's
    // global menu then shares. Both it and the painting threads are asked for now, while
    // threads Qt cannot make are still watched for, before the program's own threads may take
    // the last ones the user has.
    QAccessible::isActive();
    startPaintingThreads();
    qInstallMessageHandler(s_previous);
    const QMessageLogContext context;
    for (const HeldMessage& held : std::as_const(s_held)) {
        s_previous(held.type, context, held.text);
    }
    s_held.clear();
}

} // namespace PlatformStart
