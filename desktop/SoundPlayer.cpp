#include "SoundPlayer.h"

#include <QCoreApplication>

#include <alsa/asoundlib.h>
#include <canberra.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace SoundPlayer {
namespace {

// All our sounds share one id, so "is one of ours still playing" is a single question.
constexpr uint32_t SoundId = 1;

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Made on first use and kept for the life of the process: destroying it at exit would wait
// for a sound still playing.
ca_context* context()
{
    static ca_context* const instance = [] {
        // ALSA reports a missing device on stderr; for an event sound that is no news.
        snd_lib_error_set_handler(ignoreAlsaMessage);
        ca_context* created = nullptr;
        if (ca_context_create(&created) != CA_SUCCESS) {
            return static_cast<ca_context*>(nullptr);
        }
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        if (!name.isEmpty()) {
            ca_context_change_props(created, CA_PROP_APPLICATION_NAME, name.constData(), nullptr);
        }
        return created;
    }();
    return instance;
}

bool stillPlaying(ca_context* sounds)
{
    int playing = 0;
    // Before the first sound the context is not open yet and answers an error: nothing plays.
    return ca_context_playing(sounds, SoundId, &playing) == CA_SUCCESS && playing != 0;
}

struct PropertiesDeleter
{
    void operator()(ca_proplist* properties) const { ca_proplist_destroy(properties); }
};
using Properties = std::unique_ptr<ca_proplist, PropertiesDeleter>;

Properties eventProperties(const QString& eventId)
{
    ca_proplist* created = nullptr;
    ca_proplist_create(&created);
    ca_proplist_sets(created, CA_PROP_EVENT_ID, eventId.toUtf8().constData());
    return Properties(created);
}

// Filled in by libcanberra's own thread when a sound has ended.
struct Ending
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int result = CA_SUCCESS;
};

void soundEnded(ca_context*, uint32_t, int result, void* userdata)
{
    auto* ending = static_cast<Ending*>(userdata);
    {
        const std::lock_guard lock(ending->mutex);
        ending->done = true;
        ending->result = result;
    }
    ending->ended.notify_one();
}

bool playToEnd(ca_context* sounds, ca_proplist* properties)
{
    Ending ending;
    if (ca_context_play_full(sounds, SoundId, properties, soundEnded, &ending) != CA_SUCCESS) {
        return false;
    }
    std::unique_lock lock(ending.mutex);
    ending.ended.wait(lock, [&ending] { return ending.done; });
    return ending.result == CA_SUCCESS;
}

} // namespace

bool playEvent(const QString& eventId, Completion completion)
{
    ca_context* sounds = context();
    if (sounds == nullptr || stillPlaying(sounds)) {
        return false;
    }
    const Properties properties = eventProperties(eventId);
    if (completion == Completion::WaitForEnd) {
        return playToEnd(sounds, properties.get());
    }
    return ca_context_play_full(sounds, SoundId, properties.get(), nullptr, nullptr) == CA_SUCCESS;
}

} // namespace SoundPlayer
