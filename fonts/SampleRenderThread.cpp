#include "SampleRenderThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <system_error>

namespace {

// Linux gives each thread a nice value of its own: drawing ahead yields to the GUI thread
// and the X server when they want the cores.
constexpr int kNice = 10;
constexpr qsizetype kLinesPerHandOver = 16;

} // namespace

SampleRenderThread::SampleRenderThread(QObject* parent) : QObject(parent) {}

SampleRenderThread::~SampleRenderThread()
{
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
}

void SampleRenderThread::render(QList<SampleRequest> requests)
{
    // Started at the first batch: a list that is never scrolled needs no thread.
    if (!m_started) {
        m_started = true;
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // The user's process limit: the lines are drawn as they are shown.
        }
    }
    if (!m_thread.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = std::move(requests);
    }
    m_wake.notify_one();
}

void SampleRenderThread::run()
{
    setpriority(PRIO_PROCESS, id_t(gettid()), kNice);
    SampleRenderer renderer;
    QList<std::pair<SampleRequest, SampleLine>> drawn;
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.isEmpty(); });
        if (m_stopping) {
            return;
        }
        const SampleRequest request = m_waiting.takeFirst();
        const bool last = m_waiting.isEmpty();
        lock.unlock();
        drawn.emplaceBack(request, renderer.render(request.face, request.style, request.size,
                                                   request.text, request.underlined));
        // Handed over a few at a time: each hand-over wakes the GUI thread.
        if (last || drawn.size() == kLinesPerHandOver) {
            // Dropped with this object when it goes first.
            QMetaObject::invokeMethod(
                this,
                [this, lines = std::exchange(drawn, {})] {
                    for (const auto& [request, line] : lines) {
                        Q_EMIT rendered(request, line);
                    }
                },
                Qt::QueuedConnection);
        }
    }
}
