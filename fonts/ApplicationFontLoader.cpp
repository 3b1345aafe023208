#include "ApplicationFontLoader.h"

#include <system_error>

ApplicationFontLoader::ApplicationFontLoader(QObject* parent) : QObject(parent)
{
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // The user's process limit: the faces are read as they are asked for instead.
    }
}

ApplicationFontLoader::~ApplicationFontLoader()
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

void ApplicationFontLoader::load(const SampleFace& face)
{
    if (!m_thread.joinable()) {
        Q_EMIT loaded(ApplicationFonts::prepare(face));
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_next = face;
    }
    m_wake.notify_one();
}

void ApplicationFontLoader::run()
{
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stopping || m_next.has_value(); });
        if (m_stopping) {
            return;
        }
        const SampleFace face = *std::exchange(m_next, std::nullopt);
        lock.unlock();
        ApplicationFonts::PreparedFace prepared = ApplicationFonts::prepare(face);
        // Dropped with the loader when it goes first.
        QMetaObject::invokeMethod(
            this, [this, prepared = std::move(prepared)] { Q_EMIT loaded(prepared); },
            Qt::QueuedConnection);
    }
}
