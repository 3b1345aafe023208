#include "stdMedia.h"

#include "SoundPlayer.h"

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

} // namespace

bool PlaySystemSound(const QString& alias, bool wait)
{
    return SoundPlayer::playEvent(eventIdFor(alias), wait ? SoundPlayer::Completion::WaitForEnd
                                                          : SoundPlayer::Completion::ReturnAtOnce);
}
