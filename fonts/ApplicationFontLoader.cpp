#include "ApplicationFontLoader.h"

#include <utility>

ApplicationFontLoader::ApplicationFontLoader(QObject* parent) : QObject(parent)
{
    // Without a thread the faces are read as they are asked for.
    m_worker.start([this] { return nextFace(); });
}

ApplicationFontLoader::~ApplicationFontLoader() = default;

void ApplicationFontLoader::load(const SampleFace& face)
{
    if (!m_worker.running()) {
        Q_EMIT loaded(ApplicationFonts::prepare(face));
        return;
    }
    m_worker.post([&] { m_next = face; });
}

WorkerThread::Work ApplicationFontLoader::nextFace()
{
    if (!m_next) {
        return {};
    }
    return [this, face = *std::exchange(m_next, std::nullopt)] { prepare(face); };
}

void ApplicationFontLoader::prepare(const SampleFace& face)
{
    ApplicationFonts::PreparedFace prepared = ApplicationFonts::prepare(face);
    // Dropped with the loader when it goes first.
    QMetaObject::invokeMethod(
        this, [this, prepared = std::move(prepared)] { Q_EMIT loaded(prepared); },
        Qt::QueuedConnection);
}
