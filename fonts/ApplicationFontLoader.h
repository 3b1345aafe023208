#pragma once

#include "ApplicationFonts.h"
#include "WorkerThread.h"

#include <QObject>

#include <optional>

// Prepares faces for Qt (ApplicationFonts::prepare) on a thread of its own, so that reading a
// font of tens of megabytes never holds up the GUI. Only the latest face asked for is waited
// for: one asked for while another is read replaces any still waiting.
class ApplicationFontLoader : public QObject
{
    Q_OBJECT

public:
    // Starts the thread; when none can be made, load() prepares on the calling thread.
    explicit ApplicationFontLoader(QObject* parent = nullptr);
    ~ApplicationFontLoader() override;

    void load(const SampleFace& face);

Q_SIGNALS:
    // On this object's thread, for each face whose reading ended.
    void loaded(const ApplicationFonts::PreparedFace& prepared);

private:
    WorkerThread::Work nextFace();
    void prepare(const SampleFace& face);

    std::optional<SampleFace> m_next; // under the worker's lock
    WorkerThread m_worker;
};
