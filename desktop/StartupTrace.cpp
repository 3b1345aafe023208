#include "StartupTrace.h"

#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// The process's start as the kernel recorded it at exec, in milliseconds since boot, so that
// loading the libraries counts too. /proc keeps it in clock ticks (10 ms).
qint64 processStartMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces: count the fields after it.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int StartTimeField = 22 - 3; // field 22 of the line, the third after the name
    if (fields.size() <= StartTimeField) {
        return -1;
    }
    return fields[StartTimeField].toLongLong() * 1000 / sysconf(_SC_CLK_TCK);
}

qint64 bootTimeMs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A "VmRSS:    1234 kB" line of /proc/self/status.
qint64 statusKb(const QByteArray& status, const QByteArray& key)
{
    const qsizetype at = status.indexOf('\n' + key + ':');
    if (at < 0) {
        return -1;
    }
    const qsizetype end = status.indexOf('\n', at + 1);
    return status.mid(at + key.size() + 2, end - at - key.size() - 2)
        .simplified()
        .split(' ')
        .value(0)
        .toLongLong();
}

} // namespace

void StartupTrace::watch(QWidget* window)
{
    if (qgetenv("KALMORIA_TRACE") != "1") {
        return;
    }
    window->installEventFilter(new StartupTrace(window));
}

StartupTrace::StartupTrace(QWidget* window) : QObject(window) {}

bool StartupTrace::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // The window's children paint and the screen is flushed before the loop turns again.
        QTimer::singleShot(0, this, &StartupTrace::report);
    }
    return false;
}

void StartupTrace::report()
{
    const qint64 elapsed = bootTimeMs() - processStartMs();
    QFile statusFile(QStringLiteral("/proc/self/status"));
    const QByteArray status =
        statusFile.open(QIODevice::ReadOnly) ? '\n' + statusFile.readAll() : QByteArray();
    std::fprintf(stderr, "%s: ready %lld ms, rss %lld KB, peak %lld KB\n",
                 program_invocation_short_name, static_cast<long long>(elapsed),
                 static_cast<long long>(statusKb(status, "VmRSS")),
                 static_cast<long long>(statusKb(status, "VmHWM")));
    std::fflush(stderr);
    deleteLater();
}
