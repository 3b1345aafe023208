#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};
// Ctrl+C in the terminal that started the program is a request to end like any other.
constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Long enough for a start-up that is merely slow to reach its first event loop.
constexpr unsigned StartUpPatienceSeconds = 5;

volatile sig_atomic_t s_firstSignal = 0;
// The GUI thread took a signal, or the window is there to save: it ends the program itself.
volatile sig_atomic_t s_taken = 0;

extern "C" void onTerminationSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    const ssize_t written = ::write(s_pipe[0], &number, 1); // async-signal-safe
    (void)written;
    if (!s_taken && !s_firstSignal) {
        s_firstSignal = signal;
        ::alarm(StartUpPatienceSeconds);
    }
}

extern "C" void onStartUpStuck(int)
{
    if (s_taken) {
        return;
    }
    static const char message[] = "kalmoria: asked to end while starting, and the start did not "
                                  "go on: ending without a save (nothing was typed yet).\n";
    const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    ::signal(s_firstSignal, SIG_DFL);
    ::raise(s_firstSignal);
    ::_exit(1); // only when this thread blocks the signal
}

void markTaken()
{
    s_taken = 1;
    ::alarm(0);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pipe) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action
    {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : HandledSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    action.sa_handler = onStartUpStuck;
    ::sigaction(SIGALRM, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    markTaken();
    for (const int signal : HandledSignals) {
        ::signal(signal, SIG_DFL);
    }
    ::signal(SIGALRM, SIG_DFL);
    for (int& end : s_pipe) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
}

void TerminationSignals::startUpDone()
{
    markTaken();
}

void TerminationSignals::readSignal()
{
    markTaken();
    unsigned char number = 0;
    while (::read(s_pipe[1], &number, 1) == 1) {
        Q_EMIT terminationRequested(number);
    }
}
