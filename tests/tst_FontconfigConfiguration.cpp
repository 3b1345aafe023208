#include "FontconfigConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kFixtureFonts = KALMORIA_FIXTURE_FONT_DIR "/";

// The files of every font in fontconfig's current configuration.
QSet<QByteArray> currentFiles()
{
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, all, objects);
    QSet<QByteArray> files;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            files.insert(reinterpret_cast<const char*>(file));
        }
    }
    FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return files;
}

} // namespace

class tst_FontconfigConfiguration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void narrowedToFilesWhereverTheyLie();
    void narrowedToFilesOfAFolderOfItsOwn();
    void fontsThatCannotDrawTheTextsLeaveEveryFontShown();
};

void tst_FontconfigConfiguration::initTestCase()
{
    QVERIFY(FontconfigConfiguration::loadAnew());
}

// GIVEN fonts that lie in a subfolder of the configured folder, reached through a link, as a
// desktop's do WHEN the configuration is narrowed to two of them THEN it lists those two alone.
void tst_FontconfigConfiguration::narrowedToFilesWhereverTheyLie()
{
    const QList<QByteArray> files{kFixtureFonts + "kalmoria-western.ttf",
                                  kFixtureFonts + "kalmoria-mincho.ttf"};
    QVERIFY(FontconfigConfiguration::narrowCurrentTo(files, {}, QStringLiteral("ABCあいう")));
    QCOMPARE(currentFiles(), QSet<QByteArray>(files.cbegin(), files.cend()));
}

// GIVEN a copy of a font in a folder that no configured folder holds WHEN the configuration is
// narrowed to it with that folder THEN it lists the copy alone.
void tst_FontconfigConfiguration::narrowedToFilesOfAFolderOfItsOwn()
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("copy.ttf"));
    QVERIFY(QFile::copy(QFile::decodeName(kFixtureFonts + "kalmoria-western.ttf"), copy));
    QVERIFY(FontconfigConfiguration::narrowCurrentTo(
        {QFile::encodeName(copy)}, QFile::encodeName(folder.path()), QStringLiteral("ABC")));
    QCOMPARE(currentFiles(), QSet<QByteArray>{QFile::encodeName(copy)});
}

// GIVEN a font without kana WHEN the configuration is narrowed to it for a text with kana THEN
// the narrowing is refused and every installed font is shown instead, which draws the kana.
void tst_FontconfigConfiguration::fontsThatCannotDrawTheTextsLeaveEveryFontShown()
{
    QVERIFY(!FontconfigConfiguration::narrowCurrentTo({kFixtureFonts + "kalmoria-western.ttf"}, {},
                                                      QStringLiteral("ABCあいう")));
    QVERIFY(currentFiles().contains(kFixtureFonts + "kalmoria-mincho.ttf"));
    QVERIFY(currentFiles().contains(kFixtureFonts + "kalmoria-greek.ttf"));
}

QTEST_GUILESS_MAIN(tst_FontconfigConfiguration)
#include "tst_FontconfigConfiguration.moc"
