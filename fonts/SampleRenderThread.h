#pragma once

#include "SampleRenderer.h"

#include <QList>
#include <QObject>

#include <condition_variable>
#include <mutex>
#include <thread>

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
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QList<SampleRequest> m_waiting;
    bool m_stopping = false;
    bool m_started = false;
    std::thread m_thread;
};
