#include "FontconfigFamilySource.h"
#include "SfntCodePages.h"

#include <QTest>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>

namespace {

std::atomic<bool> s_noThreads{false};

QStringList charsetLists(const QList<FontFamilyRecord>& families)
{
    QStringList lists;
    for (const FontFamilyRecord& family : families) {
        QStringList sets;
        for (const quint8 charset : family.charsets) {
            sets.append(QString::number(charset));
        }
        lists.append(family.name + u':' + sets.join(u','));
    }
    return lists;
}

} // namespace

// Stands in for the C library's, so that the test can make thread creation fail as a process
// limit (RLIMIT_NPROC) or a lack of memory makes it fail.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    if (s_noThreads) {
        return EAGAIN;
    }
    return create(thread, attributes, start, argument);
}

class tst_FontPrefetch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noThreadReadsOnTheCallersThread();
};

// GIVEN no thread can be made WHEN the read-ahead starts THEN nothing is thrown (an uncaught
// std::system_error aborted the start-up), and the first enumeration reads the code page bits
// itself, every half on its own thread, giving what a source without read-ahead gives.
void tst_FontPrefetch::noThreadReadsOnTheCallersThread()
{
    std::atomic<int> reads{0};
    std::atomic<int> readsElsewhere{0};
    const std::thread::id caller = std::this_thread::get_id();
    FontconfigFamilySource source([&](const QByteArray& path, int face) {
        ++reads;
        if (std::this_thread::get_id() != caller) {
            ++readsElsewhere;
        }
        return readCodePages(path, face);
    });

    s_noThreads = true;
    source.prefetch();
    QCOMPARE(reads.load(), 0);
    const QList<FontFamilyRecord> families = source.families();
    s_noThreads = false;

    QVERIFY(reads > 0);
    QCOMPARE(readsElsewhere.load(), 0);
    FontconfigFamilySource plain;
    QCOMPARE(charsetLists(families), charsetLists(plain.families()));
}

QTEST_GUILESS_MAIN(tst_FontPrefetch)
#include "tst_FontPrefetch.moc"
