#include "FamilyRecordCache.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QByteArray kKey = QByteArrayLiteral("the key of this test");
// The file's first line, as a file of this layout starts.
const QByteArray kMagic = QByteArrayLiteral("Kalmoria families 2\n");

QList<FontFamilyRecord> sampleFamilies()
{
    FontFamilyRecord gothic;
    gothic.name = QStringLiteral("IPAゴシック");
    gothic.otherNames = {QStringLiteral("IPAGothic")};
    gothic.charsets = {128, 0, 204};
    gothic.faces = {FontFace{0, 400, 0, 0, 0, 4}, FontFace{0, 700, 255, 0, 0, 4}};
    gothic.sample = {FaceFile{"/usr/share/fonts/ipag.ttf", 0, 0, 1234567890123}, {}};
    FontFamilyRecord bitmap;
    bitmap.name = QStringLiteral("Fixed");
    bitmap.charsets = {0};
    bitmap.faces = {FontFace{13, 400, 0, 0, 0, 1}};
    bitmap.sample = {FaceFile{"/fonts/6x13.pcf", 0, 13, 1},
                     {FaceFile{"/fonts/7x14.pcf", 0, 14, 2}}};
    FontFamilyRecord nothingDraws;
    nothingDraws.name = QStringLiteral("Type One");
    nothingDraws.charsets = {0};
    nothingDraws.faces = {FontFace{}};
    return {gothic, bitmap, nothingDraws};
}

// Every field of every record as text, to compare two lists whole.
QStringList lines(const QList<FontFamilyRecord>& families)
{
    QStringList out;
    for (const FontFamilyRecord& family : families) {
        QString line = family.name + u'|' + family.otherNames.join(u',') + u'|';
        for (const quint8 charset : family.charsets) {
            line += QString::number(charset) + u',';
        }
        for (const FontFace& face : family.faces) {
            line += QStringLiteral("|%1 %2 %3 %4 %5 %6")
                        .arg(face.height)
                        .arg(face.weight)
                        .arg(face.italic)
                        .arg(face.underline)
                        .arg(face.strikeOut)
                        .arg(face.fontType);
        }
        for (const FaceFile& file : family.sample.files()) {
            line += QStringLiteral("|%1#%2@%3 %4")
                        .arg(QString::fromUtf8(file.path))
                        .arg(file.index)
                        .arg(file.pixelSize)
                        .arg(file.modified);
        }
        out.append(line);
    }
    return out;
}

// `body` as a whole file: the first line, the body, its checksum. So a test can hand the reader
// a file that is whole but says something no writer writes.
QByteArray sealed(const QByteArray& body)
{
    const QByteArray bytes = kMagic + body;
    return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QByteArray u32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i) {
        bytes.append(char(value >> (8 * i)));
    }
    return bytes;
}

QByteArray text(const QByteArray& value)
{
    return u32(quint32(value.size())) + value;
}

// A family with the given counts of other names, charsets and faces, and no sample.
QByteArray family(const QByteArray& name, quint32 faces)
{
    QByteArray bytes = text(name) + u32(0) + u32(0) + u32(faces);
    for (quint32 i = 0; i < faces; ++i) {
        bytes += u32(0) + u32(400) + QByteArray(3, '\0') + u32(4);
    }
    return bytes + u32(0);
}

QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x10);
    return bytes;
}

enum class Entry
{
    Fifo,
    LinkToDevice,
    LinkInAnotherUsersFolder,
    FileWithoutAWriteBit,
};

// Puts `entry` at `path`, whose folder is `folder`; what is at the end of it holds `bytes`
// where it can hold any. False when this system (or a user but root) does not let the test
// make it.
bool make(Entry entry, const QString& folder, const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray aside = QFile::encodeName(folder) + ".target";
    switch (entry) {
    case Entry::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Entry::LinkToDevice: // a null device of our own: a regression must not replace /dev/null
        return ::mknod(aside.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
               ::symlink(aside.constData(), name.constData()) == 0;
    case Entry::LinkInAnotherUsersFolder: {
        QFile target(QFile::decodeName(aside));
        return ::geteuid() == 0 && target.open(QIODevice::WriteOnly) &&
               target.write(bytes) == bytes.size() &&
               target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
               ::symlink(aside.constData(), name.constData()) == 0 &&
               ::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0;
    }
    case Entry::FileWithoutAWriteBit: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
               file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
    }
    return false;
}

struct stat entryOf(const QString& path)
{
    struct stat entry
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &entry);
    return entry;
}

} // namespace

Q_DECLARE_METATYPE(Entry)

class tst_FamilyRecordCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsReadBackAsWritten();
    void noRecordsFromABadFile_data();
    void noRecordsFromABadFile();
    void aWholeFileOfOneFamilyIsRead();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void writeReplacesADamagedFileWhole();
    void writeFailsWhereNoFolderCanBeMade();
    void keptByTheRulesOfTheSettingsFiles_data();
    void keptByTheRulesOfTheSettingsFiles();
    void rootKeepsAUsersListTheirs_data();
    void rootKeepsAUsersListTheirs();
    void listOverTheLimitIsNeitherWrittenNorRead();
    void folderSwappedAfterTheCacheWasMadeGetsNothing();
};

void tst_FamilyRecordCache::recordsReadBackAsWritten()
{
    QTemporaryDir folder;
    const FamilyRecordCache cache(folder.filePath(QStringLiteral("kalmoria/families")));
    QVERIFY(cache.write(kKey, sampleFamilies()));
    const std::optional<QList<FontFamilyRecord>> read = cache.read(kKey);
    QVERIFY(read);
    QCOMPARE(lines(*read), lines(sampleFamilies()));
    QCOMPARE(lines(*FamilyRecordCache::decode(FamilyRecordCache::encode(kKey, {}), kKey)),
             QStringList());
}

void tst_FamilyRecordCache::noRecordsFromABadFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = FamilyRecordCache::encode(kKey, sampleFamilies());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("the first line only") << kMagic;
    QTest::newRow("cut in the middle") << good.first(good.size() / 2);
    QTest::newRow("cut by one byte") << good.chopped(1);
    QTest::newRow("one bit changed in a name") << flipped(good, good.indexOf("Fixed"));
    QTest::newRow("one bit changed in the checksum") << flipped(good, good.size() - 1);
    QTest::newRow("a byte more") << good + '\0';
    QTest::newRow("made for another key") << FamilyRecordCache::encode("another", sampleFamilies());
    QTest::newRow("another layout") << "Kalmoria families 1\n" + good.sliced(kMagic.size());
    QTest::newRow("another program's file") << QByteArray("\x89PNG\r\n\x1a\n", 8) + good;
    // Whole and checked, but saying what no writer writes.
    QTest::newRow("four billion families") << sealed(text(kKey) + u32(0xFFFFFFFF));
    QTest::newRow("a name longer than the file")
        << sealed(text(kKey) + u32(1) + u32(0x7FFFFFFF) + QByteArray(64, 'N'));
    QTest::newRow("a family without faces") << sealed(text(kKey) + u32(1) + family("Name", 0));
    QTest::newRow("a family without a name") << sealed(text(kKey) + u32(1) + family("", 1));
    QTest::newRow("more families than written") << sealed(text(kKey) + u32(2) + family("Name", 1));
    QTest::newRow("a sample face without a path")
        << sealed(text(kKey) + u32(1) + family("Name", 1).chopped(4) + u32(1) + text("") +
                  QByteArray(16, '\0'));
}

// GIVEN a file that is damaged, cut, foreign or hostile WHEN it is read THEN there are no
// records (and no crash): the caller lists the fonts and writes the file anew.
void tst_FamilyRecordCache::noRecordsFromABadFile()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!FamilyRecordCache::decode(bytes, kKey));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("families"));
    writeFile(path, bytes);
    QVERIFY(!FamilyRecordCache(path).read(kKey));
}

// The hand-made file of the table above, whole: what its failing rows change is what fails.
void tst_FamilyRecordCache::aWholeFileOfOneFamilyIsRead()
{
    const std::optional<QList<FontFamilyRecord>> read =
        FamilyRecordCache::decode(sealed(text(kKey) + u32(1) + family("Name", 1)), kKey);
    QVERIFY(read);
    QCOMPARE(read->size(), 1);
    QCOMPARE(read->first().name, QStringLiteral("Name"));
    QVERIFY(read->first().sample.isNull());
}

void tst_FamilyRecordCache::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO, which would block a reader") << "fifo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("nothing") << "missing";
}

void tst_FamilyRecordCache::onlyRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("families"));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    }
    QVERIFY(!FamilyRecordCache(path).read(kKey));
}

void tst_FamilyRecordCache::writeReplacesADamagedFileWhole()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("families"));
    writeFile(path, QByteArray(5000, 'x'));
    const FamilyRecordCache cache(path);
    QVERIFY(cache.write(kKey, sampleFamilies()));
    QCOMPARE(readFile(path), FamilyRecordCache::encode(kKey, sampleFamilies()));
}

void tst_FamilyRecordCache::writeFailsWhereNoFolderCanBeMade()
{
    QTemporaryDir folder;
    const QString blocker = folder.filePath(QStringLiteral("kalmoria"));
    writeFile(blocker, "a file where the folder would be");
    QVERIFY(
        !FamilyRecordCache(blocker + QStringLiteral("/families")).write(kKey, sampleFamilies()));
    QCOMPARE(readFile(blocker), QByteArray("a file where the folder would be"));
}

void tst_FamilyRecordCache::keptByTheRulesOfTheSettingsFiles_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<bool>("read"); // the records are read all the same
    QTest::newRow("a FIFO") << Entry::Fifo << false;
    QTest::newRow("a link to a device") << Entry::LinkToDevice << false;
    QTest::newRow("a link, root in another user's folder (sudo -E)")
        << Entry::LinkInAnotherUsersFolder << false;
    QTest::newRow("a file without a write bit") << Entry::FileWithoutAWriteBit << true;
}

// GIVEN a list whose file breaks a rule of the kept files WHEN the list is read and then written
// under another key THEN the write fails, and the file and whatever it leads to stay as they
// were: a user cannot make root replace a file of root's, a device or a read-only file.
void tst_FamilyRecordCache::keptByTheRulesOfTheSettingsFiles()
{
    QFETCH(Entry, entry);
    QFETCH(bool, read);
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("kalmoria"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/families");
    const QByteArray bytes = FamilyRecordCache::encode(kKey, sampleFamilies());
    if (!make(entry, folder, path, bytes)) {
        QSKIP("this system (or a user but root) does not let the test make it");
    }
    const QString target = folder + QStringLiteral(".target");
    const struct stat before = entryOf(path);
    const struct stat targetBefore = entryOf(target);
    const FamilyRecordCache cache(path);

    QCOMPARE(bool(cache.read(kKey)), read);
    QVERIFY(!cache.write("another key", sampleFamilies()));

    QCOMPARE(entryOf(path).st_mode, before.st_mode);
    QCOMPARE(entryOf(path).st_ino, before.st_ino);
    QCOMPARE(entryOf(target).st_mode, targetBefore.st_mode);
    QCOMPARE(entryOf(target).st_ino, targetBefore.st_ino);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden),
             QStringList{QStringLiteral("families")});
}

void tst_FamilyRecordCache::rootKeepsAUsersListTheirs_data()
{
    QTest::addColumn<bool>("listAtStart");
    QTest::newRow("a list of the user's, replaced") << true;
    QTest::newRow("no list yet") << false;
}

// A run under sudo -E leaves the user's cache the user's, as it leaves their settings.
void tst_FamilyRecordCache::rootKeepsAUsersListTheirs()
{
    QFETCH(bool, listAtStart);
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("kalmoria"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/families");
    if (listAtStart) {
        writeFile(path, "stale");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    }
    if (::geteuid() != 0 || ::chown(QFile::encodeName(folder).constData(), 4321, 4322) != 0 ||
        (listAtStart && ::chown(QFile::encodeName(path).constData(), 4321, 4322) != 0)) {
        QSKIP("only root can give files to another user");
    }

    QVERIFY(FamilyRecordCache(path).write(kKey, sampleFamilies()));

    const struct stat written = entryOf(path);
    QCOMPARE(readFile(path), FamilyRecordCache::encode(kKey, sampleFamilies()));
    QCOMPARE(written.st_uid, uid_t(4321));
    QCOMPARE(written.st_gid, gid_t(4322));
    if (listAtStart) {
        QCOMPARE(written.st_mode & 07777, mode_t(0640));
    }
}

// Nothing legitimate is that large (FamilyRecordCache::MaximumFileSize), and turning a file
// of hundreds of megabytes down took seconds.
void tst_FamilyRecordCache::listOverTheLimitIsNeitherWrittenNorRead()
{
    QList<FontFamilyRecord> families = sampleFamilies();
    families[0].name = QString(FamilyRecordCache::MaximumFileSize, u'x');
    const QByteArray bytes = FamilyRecordCache::encode(kKey, families);
    QVERIFY(FamilyRecordCache::decode(bytes, kKey));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("families"));

    QVERIFY(!FamilyRecordCache(path).write(kKey, families));
    QVERIFY(!QFile::exists(path));
    writeFile(path, bytes);
    QVERIFY(!FamilyRecordCache(path).read(kKey));
}

// GIVEN a cache whose folder is moved away and a link to another folder put in its place WHEN
// the list is written and read THEN both go to the folder where it went.
void tst_FamilyRecordCache::folderSwappedAfterTheCacheWasMadeGetsNothing()
{
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("kalmoria"));
    const QString elsewhere = base.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QDir().mkdir(elsewhere));
    const FamilyRecordCache cache(folder + QStringLiteral("/families"));
    QVERIFY(QDir().rename(folder, folder + QStringLiteral(".moved")));
    QVERIFY(QFile::link(elsewhere, folder));

    QVERIFY(cache.write(kKey, sampleFamilies()));

    QVERIFY(cache.read(kKey));
    QCOMPARE(readFile(folder + QStringLiteral(".moved/families")),
             FamilyRecordCache::encode(kKey, sampleFamilies()));
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(tst_FamilyRecordCache)
#include "tst_FamilyRecordCache.moc"
