#include "EventSound.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// The freedesktop theme's "dialog-information".
constexpr auto ThemeSound = "SystemAsterisk";

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
    }
}

QByteArray stderrOf(const std::function<void()>& action)
{
    QTemporaryFile sink;
    if (!sink.open()) {
        return "no file to catch stderr";
    }
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(sink.handle(), STDERR_FILENO);
    action();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    sink.seek(0);
    return sink.readAll();
}

} // namespace

// Besides the null device that every test has, ALSA here gets a device of our own: a FIFO
// that the test drains, or not, so that a sound lasts exactly as long as the test wants.
class tst_EventSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void nothingPlayedAnswersFalseSilently_data();
    void nothingPlayedAnswersFalseSilently();
    void soundStillPlayingIsNotCutOff();

private:
    void skipWithoutThemeSound();
    void drainUntilClosed();

    QTemporaryDir m_dir;
    QByteArray m_nullDevice;
    QByteArray m_fifoDevice;
    QByteArray m_noDevice;
    int m_fifo = -1;
};

void tst_EventSound::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_nullDevice = qgetenv("ALSA_CONFIG_PATH");
    QVERIFY(!m_nullDevice.isEmpty());

    const QByteArray fifoPath = QFile::encodeName(m_dir.filePath(QStringLiteral("device")));
    QCOMPARE(mkfifo(fifoPath.constData(), 0600), 0);
    m_fifo = open(fifoPath.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(m_fifo >= 0);
    // The smallest pipe: a sound fills it at once and then waits for us.
    QVERIFY(fcntl(m_fifo, F_SETPIPE_SZ, 4096) >= 0);

    m_fifoDevice = QFile::encodeName(m_dir.filePath(QStringLiteral("fifo.conf")));
    writeFile(m_fifoDevice, "pcm.!default { type file slave.pcm { type null } file \"" + fifoPath +
                                "\" format \"raw\" }\n");
    m_noDevice = QFile::encodeName(m_dir.filePath(QStringLiteral("none.conf")));
    writeFile(m_noDevice, "# no sound device at all\n");
}

void tst_EventSound::cleanupTestCase()
{
    close(m_fifo);
}

void tst_EventSound::skipWithoutThemeSound()
{
    if (QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("sounds/freedesktop/stereo/dialog-information.oga"))
            .isEmpty()) {
        QSKIP("the freedesktop sound theme is not installed");
    }
}

// Reads what our sound writes until ALSA closes the device, which it does once the sound
// has ended and is no longer counted as playing. Gives up when no sound ever comes.
void tst_EventSound::drainUntilClosed()
{
    char buffer[4096];
    bool seenData = false;
    const QDeadlineTimer noSound(std::chrono::seconds(10));
    while (seenData || !noSound.hasExpired()) {
        pollfd readable{m_fifo, POLLIN, 0};
        poll(&readable, 1, 100);
        const ssize_t count = read(m_fifo, buffer, sizeof buffer);
        if (count > 0) {
            seenData = true;
        } else if (count == 0 && seenData) {
            return;
        } else if (count == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

void tst_EventSound::nothingPlayedAnswersFalseSilently_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<bool>("withDevice");
    QTest::newRow("unknown event") << QStringLiteral("KalmoriaNoSuchEvent") << false << true;
    QTest::newRow("unknown event, waiting")
        << QStringLiteral("KalmoriaNoSuchEvent") << true << true;
    // Its "button-pressed" is not in the freedesktop theme: nothing plays, no default either.
    QTest::newRow("CCSelect") << QStringLiteral("CCSelect") << false << true;
    QTest::newRow("no sound device") << QString::fromLatin1(ThemeSound) << false << false;
    QTest::newRow("no sound device, waiting") << QString::fromLatin1(ThemeSound) << true << false;
}

void tst_EventSound::nothingPlayedAnswersFalseSilently()
{
    QFETCH(QString, alias);
    QFETCH(bool, wait);
    QFETCH(bool, withDevice);
    qputenv("ALSA_CONFIG_PATH", withDevice ? m_nullDevice : m_noDevice);
    bool answer = true;
    const QByteArray printed = stderrOf([&] { answer = EventSound::play(alias, wait); });
    QVERIFY(!answer);
    QCOMPARE(printed, QByteArray());
}

void tst_EventSound::soundStillPlayingIsNotCutOff()
{
    skipWithoutThemeSound();
    qputenv("ALSA_CONFIG_PATH", m_fifoDevice);
    // GIVEN a sound of ours that cannot end while nobody drains the device
    QVERIFY(EventSound::play(ThemeSound, false));
    // THEN the next request is dropped
    QVERIFY(!EventSound::play(ThemeSound, false));
    // AND once the first has ended, a sound plays again
    drainUntilClosed();
    QVERIFY(EventSound::play(ThemeSound, false));
    drainUntilClosed();
}

QTEST_GUILESS_MAIN(tst_EventSound)
#include "tst_EventSound.moc"
