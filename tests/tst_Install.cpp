/*
 * Installs the built program once into a temporary prefix and checks the tree that results: the
 * executable, the icons and the desktop entry. initTestCase runs the install step, and QTest runs
 * no test if it fails. The tests only read the installed files, which they find through
 * installed(), so they do not depend on each other's order. The build has to define KALMORIA_CMAKE
 * and KALMORIA_BUILD_DIR as string literals.
 */
#include "AppIcon.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened reads as empty, so callers need a check that empty content fails.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of one key of the entry's group, exactly as written.
QString entryValue(const QByteArray& entry, const QByteArray& key)
{
    // Takes the first matching line of the whole file, whatever group it is in. The "=" belongs to
    // the match, so "Comment" does not find "Comment[ja]=". A missing key and an empty value both
    // give an empty string.
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith(key + '=')) {
            return QString::fromUtf8(line.mid(key.size() + 1));
        }
    }
    return {};
}

} // namespace

class tst_Install : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void programIsInstalled();
    void iconsAreTheWindowIcon_data();
    void iconsAreTheWindowIcon();
    void scalableIconNeedsNoFont();
    void desktopEntryIsValid();
    void desktopEntryNamesTheInstalledFiles();

private:
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }

    // The directory and everything installed in it are deleted along with the test object.
    QTemporaryDir m_prefix;
};

void tst_Install::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With DESTDIR set, the install step would put that path in front of the prefix and the files
    // would land outside m_prefix.
    environment.remove(QStringLiteral("DESTDIR"));
    install.setProcessEnvironment(environment);
    install.start(QStringLiteral(KALMORIA_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(KALMORIA_BUILD_DIR),
                   QStringLiteral("--prefix"), m_prefix.path()});
    // -1 waits without a time limit; the call also returns false when the process could not be
    // started.
    QVERIFY(install.waitForFinished(-1));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAllStandardError().constData());
}

void tst_Install::programIsInstalled()
{
    const QFileInfo program(installed(QStringLiteral("bin/kalmoria")));
    QVERIFY(program.isFile());
    QVERIFY(program.isExecutable());
}

void tst_Install::iconsAreTheWindowIcon_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {32, 48, 64, 128, 256}) {
        QTest::addRow("%dx%d", size, size) << size;
    }
}

// The menus and the task bar show the same picture at every size the theme holds.
void tst_Install::iconsAreTheWindowIcon()
{
    QFETCH(int, size);
    // arg() replaces both places of %1, so 48 gives "48x48". A missing file loads as a null image,
    // which the size check below catches.
    const QImage themeIcon(
        installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/kalmoria.png").arg(size)));
    QCOMPARE(themeIcon.size(), QSize(size, size));

    const QImage windowIcon = applicationIcon().pixmap(QSize(size, size)).toImage();

    // A pixmap holds premultiplied pixels; comparing in that form keeps rounding out of it.
    QCOMPARE(windowIcon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             themeIcon.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Text elements would draw in whatever font the desktop has, or not at all.
void tst_Install::scalableIconNeedsNoFont()
{
    const QByteArray svg =
        readFile(installed(QStringLiteral("share/icons/hicolor/scalable/apps/kalmoria.svg")));
    // Has to hold before the two checks below mean anything, since empty content would pass both
    // of them.
    QVERIFY(svg.contains("<svg"));
    QVERIFY(!svg.contains("<text"));
    QVERIFY(!svg.contains("font-family"));
}

void tst_Install::desktopEntryIsValid()
{
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty()) {
        // A missing validator fails the test instead of skipping it.
        QFAIL("desktop-file-validate is missing (Debian desktop-file-utils, see scripts/deps.sh)");
    }
    QProcess validate;
    // Joins standard error to standard output, so that `report` holds all messages in one text.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {installed(QStringLiteral("share/applications/kalmoria.desktop"))});
    QVERIFY(validate.waitForFinished(-1));
    const QByteArray report = validate.readAll();

    QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0,
             report.constData());
    // Hints only suggest more categories; errors and warnings are faults.
    QVERIFY2(!report.contains(": error:") && !report.contains(": warning:"), report.constData());
}

void tst_Install::desktopEntryNamesTheInstalledFiles()
{
    const QByteArray entry =
        readFile(installed(QStringLiteral("share/applications/kalmoria.desktop")));
    const QString exec = entryValue(entry, "Exec");
    const QString icon = entryValue(entry, "Icon");

    // Uses the whole Exec value as a file name, so it must be the bare program name; an argument
    // such as "%f" after it would fail here.
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + exec)).isExecutable());
    QVERIFY(QFileInfo::exists(
        installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))));
    QVERIFY(QFileInfo::exists(
        installed(QStringLiteral("share/icons/hicolor/32x32/apps/%1.png").arg(icon))));
    // A Japanese desktop shows the entry in Japanese.
    QVERIFY(!entryValue(entry, "Comment[ja]").isEmpty());
    // Catches a Japanese line that merely repeats the untranslated text.
    QVERIFY(entryValue(entry, "Comment[ja]") != entryValue(entry, "Comment"));
    QVERIFY(!entryValue(entry, "GenericName[ja]").isEmpty());
}

QTEST_MAIN(tst_Install)
#include "tst_Install.moc"
