#include "SampleRenderThread.h"

namespace {

// Drawing ahead yields to the GUI thread and the X server when they want the cores.
constexpr int kNice = 10;
constexpr qsizetype kLinesPerHandOver = 16;

} // namespace

SampleRenderThread::SampleRenderThread(QObject* parent) : QObject(parent) {}

SampleRenderThread::~SampleRenderThread() = default;

void SampleRenderThread::render(QList<SampleRequest> requests)
{
    // Started at the first batch: a list that is never scrolled needs no thread.
    if (!m_started) {
        m_started = true;
        // Without a thread the lines are drawn as they are shown.
        m_worker.start([this] { return nextLine(); }, kNice);
    }
    if (m_worker.running()) {
        m_worker.post([&] { m_waiting = std::move(requests); });
    }
}

WorkerThread::Work SampleRenderThread::nextLine()
{
    if (m_waiting.isEmpty()) {
        return {};
    }
    const SampleRequest request = m_waiting.takeFirst();
    const bool last = m_waiting.isEmpty();
    return [this, request, last] { draw(request, last); };
}

void SampleRenderThread::draw(const SampleRequest& request, bool last)
{
    if (!m_renderer) {
        m_renderer.emplace();
    }
    m_drawn.emplaceBack(request, m_renderer->render(request.face, request.style, request.size,
                                                    request.text, request.underlined));
    // Handed over a few at a time: each hand-over wakes the GUI thread.
    if (last || m_drawn.size() == kLinesPerHandOver) {
        // Dropped with this object when it goes first.
        QMetaObject::invokeMethod(
            this,
            [this, lines = std::exchange(m_drawn, {})] {
                for (const auto& [request, line] : lines) {
                    Q_EMIT rendered(request, line);
                }
            },
            Qt::QueuedConnection);
    }
}
