#include "EventSound.h"

#include <QCoreApplication>

#include <alsa/asoundlib.h>
#include <canberra.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace EventSound {
namespace {

struct EventAlias
{
    const char16_t* windowsAlias;
    const char16_t* soundId;
};

// Windows event aliases and the freedesktop sound-naming ids that mean the same event.
constexpr EventAlias EventAliases[] = {
    {u"CCSelect", u"button-pressed"},
    {u".Default", u"bell"},
    {u"SystemDefault", u"bell"},
    {u"SystemAsterisk", u"dialog-information"},
    {u"SystemExclamation", u"dialog-warning"},
    {u"SystemHand", u"dialog-error"},
    {u"SystemQuestion", u"dialog-question"},
    {u"SystemNotification", u"dialog-information"},
    {u"MailBeep", u"message-new-email"},
    {u"DeviceConnect", u"device-added"},
    {u"DeviceDisconnect", u"device-removed"},
    {u"EmptyRecycleBin", u"trash-empty"},
};

// Windows matches aliases without regard to case; a name not in the table is tried as a
// sound-naming id of its own.
QString eventIdFor(const QString& alias)
{
    for (const EventAlias& known : EventAliases) {
        if (alias.compare(QStringView(known.windowsAlias), Qt::CaseInsensitive) == 0) {
            return QString::fromUtf16(known.soundId);
        }
    }
    return alias;
}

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
    // Before the first sound the context is not open yet and returns an error: nothing plays.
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

bool play(const QString& alias, bool wait)
{
    ca_context* sounds = context();
    // As PlaySound's SND_NOSTOP: a sound of ours still playing is never cut off.
    if (sounds == nullptr || stillPlaying(sounds)) {
        return false;
    }
    const Properties properties = eventProperties(eventIdFor(alias));
    if (wait) {
        return playToEnd(sounds, properties.get());
    }
    return ca_context_play_full(sounds, SoundId, properties.get(), nullptr, nullptr) == CA_SUCCESS;
}

} // namespace EventSound
