#pragma once

#include "SampleRenderer.h"
#include "WorkerThread.h"

#include <QList>
#include <QObject>

#include <optional>
#include <utility>

// Draws sample lines on a thread of its own, with a renderer of its own and at a low
// priority, so that the lines a view is about to show are ready before it shows them while
// the GUI thread goes on. Only the latest lines asked for are drawn: a new batch replaces
// what is left of the one before.
class SampleRenderThread : public QObject
{
    Q_OBJECT

public:
    explicit SampleRenderThread(QObject* parent = nullptr);
    ~SampleRenderThread() override;

    // Draws `requests` in their order. When no thread can be made nothing is drawn: whoever
    // shows the lines draws them then.
    void render(QList<SampleRequest> requests);

Q_SIGNALS:
    // On this object's thread, for each line drawn.
    void rendered(const SampleRequest& request, const SampleLine& line);

private:
    WorkerThread::Work nextLine();
    void draw(const SampleRequest& request, bool last);

    QList<SampleRequest> m_waiting; // under the worker's lock
    // The thread's own, made on it.
    std::optional<SampleRenderer> m_renderer;
    QList<std::pair<SampleRequest, SampleLine>> m_drawn;
    bool m_started = false;
    WorkerThread m_worker;
};
