#include "Charsets.h"
#include "FontEnumeration.h"
#include "FontconfigFamilySource.h"
#include "SfntCodePages.h"

#include <fontconfig/fontconfig.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The files a source opened, in the order it opened them, from any thread.
class ReadLog
{
public:
    FontconfigFamilySource::CodePageReader reader()
    {
        return [this](const QByteArray& path, int face) {
            const QMutexLocker lock(&m_mutex);
            m_paths.append(QFileInfo(QString::fromUtf8(path)).fileName());
            return readCodePageRange1(path, face);
        };
    }
    QStringList paths()
    {
        const QMutexLocker lock(&m_mutex);
        return m_paths;
    }

private:
    QMutex m_mutex;
    QStringList m_paths;
};

// Every report as one line of text, to compare two enumerations whole.
QStringList reportLines(FontFamilySource& source)
{
    QStringList lines;
    enumerateFontFamilies(source, DEFAULT_CHARSET, {}, [&](const FontReport& report) {
        lines.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(report.name)
                         .arg(report.charset)
                         .arg(report.fontType)
                         .arg(report.height)
                         .arg(report.style.toInt()));
    });
    return lines;
}

// Makes a configuration listing only `folder` current, and the previous one current again
// when it goes.
class FolderConfiguration
{
public:
    explicit FolderConfiguration(const QString& folder) : m_previous(FcConfigReference(nullptr))
    {
        const QString conf = QDir(folder).filePath(QStringLiteral("fonts.conf"));
        QFile file(conf);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir>"
                                      "<cachedir>%1/cache</cachedir></fontconfig>\n")
                           .arg(folder)
                           .toUtf8());
            file.close();
        }
        m_conf = conf.toUtf8();
        load();
    }
    ~FolderConfiguration()
    {
        FcConfigSetCurrent(m_previous);
        FcConfigDestroy(m_previous);
    }

    // Loads the configuration anew, as fontconfig does when a font folder changes.
    void load()
    {
        FcConfig* config = FcConfigCreate();
        FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(m_conf.constData()), FcTrue);
        FcConfigBuildFonts(config);
        FcConfigSetCurrent(config);
        FcConfigDestroy(config); // the current configuration keeps its own reference
    }

private:
    FcConfig* m_previous;
    QByteArray m_conf;
};

const QString kFixtureFonts = QStringLiteral(KALMORIA_FIXTURE_FONT_DIR);

} // namespace

class tst_FontconfigFamilySource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void prefetchedSourceReportsTheSameAndReadsEachFaceOnce();
    void changedFileIsReadAgainOnceFontconfigReloads();
};

void tst_FontconfigFamilySource::prefetchedSourceReportsTheSameAndReadsEachFaceOnce()
{
    ReadLog plainReads;
    FontconfigFamilySource plain(plainReads.reader());
    const QStringList expected = reportLines(plain);

    ReadLog reads;
    FontconfigFamilySource prefetched(reads.reader());
    prefetched.prefetch();
    QCOMPARE(reportLines(prefetched), expected);
    QStringList read = reads.paths();
    QStringList readPlain = plainReads.paths();
    read.sort();
    readPlain.sort();
    QCOMPARE(read, readPlain);
    QCOMPARE(reportLines(prefetched), expected);
    QCOMPARE(reads.paths().size(), read.size());
}

void tst_FontconfigFamilySource::changedFileIsReadAgainOnceFontconfigReloads()
{
    // GIVEN two fonts read once WHEN one of them changes on disk and fontconfig loads its
    // configuration anew THEN only the changed one is read again.
    QTemporaryDir folder;
    for (const char* name : {"kalmoria-greek.ttf", "kalmoria-western.ttf"}) {
        QVERIFY(QFile::copy(kFixtureFonts + u'/' + QLatin1String(name),
                            folder.filePath(QLatin1String(name))));
    }
    FolderConfiguration configuration(folder.path());
    ReadLog reads;
    FontconfigFamilySource source(reads.reader());
    const QStringList before = reportLines(source);
    QCOMPARE(reads.paths().size(), 2);

    QFile changed(folder.filePath(QStringLiteral("kalmoria-greek.ttf")));
    QVERIFY(changed.open(QIODevice::ReadWrite));
    QVERIFY(changed.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                QFileDevice::FileModificationTime));
    changed.close();
    configuration.load();
    QCOMPARE(reportLines(source), before);
    QCOMPARE(reads.paths().size(), 3);
    QCOMPARE(reads.paths().last(), QStringLiteral("kalmoria-greek.ttf"));
}

QTEST_MAIN(tst_FontconfigFamilySource)
#include "tst_FontconfigFamilySource.moc"
