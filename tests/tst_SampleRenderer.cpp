#include "SampleReference.h"
#include "SampleRenderThread.h"
#include "SampleRenderer.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace SampleReference;

namespace {

constexpr int kPixelSize = 13;
const QSize kCell(120, 24);
const QRgb kWhite = qRgb(255, 255, 255);

SampleFace faceOf(const QString& path, int index = 0, int pixelSize = 0)
{
    return SampleFace{FaceFile{QFile::encodeName(path), index, pixelSize, 0}, {}};
}

SampleStyle styleOf(bool vertical = false, bool symbol = false, qreal ratio = 1)
{
    SampleStyle style;
    style.pixelSize = kPixelSize;
    style.devicePixelRatio = ratio;
    style.vertical = vertical;
    style.symbol = symbol;
    return style;
}

// `text` drawn by `renderer` into a white cell of `size` at `ratio`.
QImage drawn(SampleRenderer& renderer, const SampleFace& face, const QString& text,
             const SampleStyle& style = styleOf(), const QSize& size = kCell)
{
    QImage image(size * style.devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(style.devicePixelRatio);
    image.fill(kWhite);
    QPainter painter(&image);
    SampleRenderer::draw(painter, QRect(QPoint(0, 0), size),
                         renderer.render(face, style, size, text));
    painter.end();
    image.setDevicePixelRatio(1);
    return image;
}

bool hasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

// Reddish or bluish pixels, well away from grey.
int countTinted(const QImage& image, bool red)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int own = red ? qRed(pixel) : qBlue(pixel);
            const int other = red ? qBlue(pixel) : qRed(pixel);
            count += own > 200 && other < 80 && qGreen(pixel) < 80;
        }
    }
    return count;
}

// Writes `bytes` over the file at `path` in place, as cp does: cut to nothing, then written.
bool overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 bigEndian(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

QByteArray bigEndianBytes(quint32 value, int size = 4)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = char(value >> (8 * (size - 1 - i)));
    }
    return bytes;
}

// A collection of two faces of `outlines`: the first its own, the second with the 'cmap' of
// `characters`, every other table shared, as the faces of a CJK collection share theirs.
QByteArray collectionSharingOutlines(const QByteArray& outlines, const QByteArray& characters)
{
    const auto tables = [](const QByteArray& font) {
        QList<std::pair<quint32, QByteArray>> result;
        const int count = int(bigEndian(font, 4) >> 16);
        for (int i = 0; i < count; ++i) {
            const qsizetype record = 12 + 16 * i;
            result.append({bigEndian(font, record),
                           font.mid(bigEndian(font, record + 8), bigEndian(font, record + 12))});
        }
        return result;
    };
    const auto shared = tables(outlines);
    QByteArray cmap;
    for (const auto& [tag, bytes] : tables(characters)) {
        if (tag == qFromBigEndian<quint32>("cmap")) {
            cmap = bytes;
        }
    }
    const int directory = 12 + 16 * int(shared.size());
    QByteArray data;
    QList<quint32> offsets;
    const int dataStart = 20 + 2 * directory;
    for (const auto& table : shared) {
        offsets.append(quint32(dataStart + data.size()));
        data += table.second + QByteArray((4 - table.second.size() % 4) % 4, '\0');
    }
    const auto cmapOffset = quint32(dataStart + data.size());
    data += cmap;
    QByteArray file = "ttcf" + bigEndianBytes(0x00010000) + bigEndianBytes(2) + bigEndianBytes(20) +
                      bigEndianBytes(20 + directory);
    for (const bool ownCmap : {false, true}) {
        file += outlines.left(12);
        for (qsizetype i = 0; i < shared.size(); ++i) {
            const bool isCmap = shared[i].first == qFromBigEndian<quint32>("cmap");
            file += bigEndianBytes(shared[i].first) + bigEndianBytes(0);
            file +=
                ownCmap && isCmap
                    ? bigEndianBytes(cmapOffset) + bigEndianBytes(quint32(cmap.size()))
                    : bigEndianBytes(offsets[i]) + bigEndianBytes(quint32(shared[i].second.size()));
        }
    }
    return file + data;
}

enum class Change
{
    Truncated,
    RewrittenSameSize,
    Replaced
};

} // namespace

Q_DECLARE_METATYPE(Change)

class tst_SampleRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsTheFacesOwnGlyphs_data();
    void drawsTheFacesOwnGlyphs();
    void verticalFaceTurnsFullWidthCharacters();
    void bitmapFaceDrawsItsStrike_data();
    void bitmapFaceDrawsItsStrike();
    void drawsAtTheDevicePixelRatio();
    void namedInstanceDrawsItsWeight_data();
    void namedInstanceDrawsItsWeight();
    void colourFontDrawsInColour();
    void penColourAndCutAtTheCell();
    void lineInAnotherPenIsTheLineDrawnInIt_data();
    void lineInAnotherPenIsTheLineDrawnInIt();
    void opensEachFaceOncePerCacheLifetime();
    void cacheIsBoundedByCountAndBytes();
    void facesOfOneCollectionDrawAsAlone();
    void fileChangedUnderItsFace_data();
    void fileChangedUnderItsFace();
    void survivesFileChangingWhileDrawing();
    void longTextDrawsItsBeginningToTheEdge();
    void threadGoesAwayWhileDrawing();
};

void tst_SampleRenderer::drawsTheFacesOwnGlyphs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("symbol");
    QTest::addColumn<QString>("reference");
    const QString symbols = QStringLiteral(u"\uF041\uF042\uF043\uF020\uF061\uF062\uF063");
    QTest::newRow("Latin and kana") << kFixtureFonts + "/kalmoria-mincho.ttf"
                                    << "ABC あい" << false << "ABC あい";
    QTest::newRow("Greek") << kFixtureFonts + "/kalmoria-greek.ttf"
                           << "αβ ΑΒ" << false << "αβ ΑΒ";
    QTest::newRow("characters the face lacks: its own glyph 0")
        << kFixtureFonts + "/kalmoria-western.ttf"
        << "Aあい日" << false << "Aあい日";
    QTest::newRow("symbol cmap: its symbols") << kFixtureFonts + "/kalmoria-symbol.ttf"
                                              << "ABC abc" << true << symbols;
    QTest::newRow("symbol font with a Unicode cmap: its symbols at U+F0xx")
        << kAppFonts + "/kalmoria-private-symbol.ttf"
        << "ABC abc" << true << symbols;
    QTest::newRow("that font outside the symbol set: glyph 0")
        << kAppFonts + "/kalmoria-private-symbol.ttf"
        << "ABC abc" << false << "ABC abc";
    QTest::newRow("bold face") << kFixtureFonts + "/kalmoria-western-bold.ttf"
                               << "Abc" << false << "Abc";
    QTest::newRow("a thin stroke below the hhea line box") << kAppFonts + "/kalmoria-low-line.ttf"
                                                           << "a_b" << false << "a_b";
}

void tst_SampleRenderer::drawsTheFacesOwnGlyphs()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(bool, symbol);
    QFETCH(QString, reference);
    SampleRenderer renderer;
    const QImage sample = drawn(renderer, faceOf(file), text, styleOf(false, symbol));
    const QString difference = differenceFrom(line(file, reference, kPixelSize, kCell), sample);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A vertical face turns the full-width "Ａ" a quarter counter-clockwise and leaves the
// half-width "A" upright. Counter-clockwise, a glyph's advance runs upwards from the bottom of
// its cell, so the bar on the left of "Ａ" ends level with the bottom of the missing-glyph box
// beside it; the half-width letter before them keeps its own narrow advance.
void tst_SampleRenderer::verticalFaceTurnsFullWidthCharacters()
{
    SampleRenderer renderer;
    const SampleFace face = faceOf(kFixtureFonts + "/kalmoria-case-upper.ttf");
    const QImage upright = inkShape(drawn(renderer, face, QStringLiteral("Ａ")));
    QVERIFY(upright.height() > 2 * upright.width());
    QCOMPARE(inkShape(drawn(renderer, face, QStringLiteral("Ａ"), styleOf(true))),
             upright.transformed(QTransform().rotate(-90)));
    QCOMPARE(inkShape(drawn(renderer, face, QStringLiteral("A"), styleOf(true))),
             inkShape(drawn(renderer, face, QStringLiteral("A"))));

    const QList<QRect> glyphs =
        inkRuns(drawn(renderer, face, QStringLiteral("AＡあ"), styleOf(true)));
    QCOMPARE(glyphs.size(), 3);
    const QRect letter = glyphs[0];
    const QRect bar = glyphs[1];
    const QRect box = glyphs[2];
    QVERIFY(letter.height() > 2 * letter.width());
    QVERIFY(bar.left() - letter.left() < kPixelSize); // "A" has no full-width cell
    QVERIFY(bar.width() > 2 * bar.height());
    QVERIFY(qAbs(bar.bottom() - box.bottom()) <= 1); // antialiased edges
    QVERIFY(bar.top() > box.top() + 2);
}

void tst_SampleRenderer::bitmapFaceDrawsItsStrike_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("scale");
    QTest::newRow("at its own size") << 1.0 << 1;
    // The 8-pixel strike is nearer the logical size than the device's: doubled, not blurred.
    QTest::newRow("device pixel ratio 2: pixel for pixel, doubled") << 2.0 << 2;
}

// The fixture's strike draws every character as a hollow 7 by 7 square, 8 pixels apart: drawn
// as it is, with no smoothing, in the pen's colour.
void tst_SampleRenderer::bitmapFaceDrawsItsStrike()
{
    QFETCH(qreal, ratio);
    QFETCH(int, scale);
    SampleRenderer renderer;
    const SampleFace face = faceOf(kFixtureFonts + "/kalmoria-bitmap.bdf", 0, 8);
    const QImage sample = drawn(renderer, face, QStringLiteral("AB"), styleOf(false, false, ratio));
    const QList<QRect> glyphs = inkRuns(sample);
    QCOMPARE(glyphs.size(), 2);
    QCOMPARE(glyphs[1].left() - glyphs[0].left(), 8 * scale);
    for (const QRect& glyph : glyphs) {
        QCOMPARE(glyph.size(), QSize(7, 7) * scale);
        for (int y = 0; y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x) {
                const bool edge = x < scale || y < scale || x >= glyph.width() - scale ||
                                  y >= glyph.height() - scale;
                QCOMPARE(sample.pixel(glyph.x() + x, glyph.y() + y), edge ? qRgb(0, 0, 0) : kWhite);
            }
        }
    }
}

// Crisp under a scale factor: at ratio 2 the glyphs are drawn at twice the pixels, exactly as
// a line of twice the size, not an enlarged picture of the small one.
void tst_SampleRenderer::drawsAtTheDevicePixelRatio()
{
    SampleRenderer renderer;
    const SampleFace face = faceOf(kFixtureFonts + "/kalmoria-mincho.ttf");
    const QString text = QStringLiteral("Ab あ");
    SampleStyle large = styleOf();
    large.pixelSize = 2 * kPixelSize;
    const QImage doubled = drawn(renderer, face, text, styleOf(false, false, 2.0));
    QCOMPARE(doubled.size(), kCell * 2);
    QCOMPARE(doubled, drawn(renderer, face, text, large, kCell * 2));
}

void tst_SampleRenderer::namedInstanceDrawsItsWeight_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("units");
    QTest::newRow("default instance, Thin") << 0 << 100;
    QTest::newRow("named instance 2, Regular") << (2 << 16) << 250;
    QTest::newRow("named instance 3, Bold") << (3 << 16) << 400;
}

// The fixture's boxes widen with the weight axis: the width drawn tells the instance.
void tst_SampleRenderer::namedInstanceDrawsItsWeight()
{
    QFETCH(int, index);
    QFETCH(int, units);
    SampleRenderer renderer;
    const QImage sample =
        drawn(renderer, faceOf(kAppFonts + "/kalmoria-variable.ttf", index), QStringLiteral("A"));
    const QList<QRect> glyphs = inkRuns(sample);
    QCOMPARE(glyphs.size(), 1);
    QVERIFY2(qAbs(glyphs[0].width() - units * kPixelSize / 1000.0) <= 1.5,
             qPrintable(QString::number(glyphs[0].width())));
}

// Each glyph of the fixture is a red box over a blue one, whatever the pen.
void tst_SampleRenderer::colourFontDrawsInColour()
{
    SampleRenderer renderer;
    const QImage sample =
        drawn(renderer, faceOf(kAppFonts + "/kalmoria-colour.ttf"), QStringLiteral("AB"));
    QVERIFY(countTinted(sample, true) >= 10);
    QVERIFY(countTinted(sample, false) >= 10);
    const QList<QRect> glyphs = inkRuns(sample);
    QCOMPARE(glyphs.size(), 2);
}

void tst_SampleRenderer::penColourAndCutAtTheCell()
{
    SampleRenderer renderer;
    const SampleFace face = faceOf(kFixtureFonts + "/kalmoria-mincho.ttf");
    SampleStyle style = styleOf();
    style.pen = qRgb(0, 128, 0);
    const QImage sample =
        drawn(renderer, face, QStringLiteral("AAAAAAAAAAAAAAAAAAAA"), style, QSize(40, 24));
    QVERIFY(hasColour(sample, qRgb(0, 128, 0)));
    // Twenty characters do not fit in 40 pixels: the ink reaches the edge and no further.
    const SampleLine line =
        renderer.render(face, style, QSize(40, 24), QStringLiteral("AAAAAAAAAAAAAAAAAAAA"));
    QVERIFY(QRect(0, 0, 40, 24).contains(QRect(line.offset, line.ink.size())));
    QCOMPARE(line.offset.x() + line.ink.width(), 40);
}

void tst_SampleRenderer::lineInAnotherPenIsTheLineDrawnInIt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("inPenAlone");
    QTest::newRow("outlines, underlined") << kFixtureFonts + "/kalmoria-mincho.ttf"
                                          << QStringLiteral("AVAW カルモリア") << false << true;
    QTest::newRow("a vertical face") << kFixtureFonts + "/kalmoria-mincho.ttf"
                                     << QStringLiteral("カルモリア、明朝") << true << true;
    QTest::newRow("a bitmap strike")
        << kFixtureFonts + "/kalmoria-bitmap.bdf" << QStringLiteral("ABC") << false << true;
    QTest::newRow("colour glyphs")
        << kAppFonts + "/kalmoria-colour.ttf" << QStringLiteral("AB") << false << false;
}

// A selected row shows its line in the highlighted text's pen: made from the line in the
// text's pen, it is the very line drawn in that pen. Colour glyphs are not the pen's.
void tst_SampleRenderer::lineInAnotherPenIsTheLineDrawnInIt()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(bool, vertical);
    QFETCH(bool, inPenAlone);
    SampleRenderer renderer;
    const SampleFace face = faceOf(file, 0, 8);
    QBitArray underlined(text.size());
    underlined.setBit(1);
    SampleStyle plain = styleOf(vertical);
    plain.pen = qRgb(0, 0, 0);
    SampleStyle highlighted = plain;
    highlighted.pen = qRgb(255, 255, 255);
    const SampleLine inPlain = renderer.render(face, plain, QSize(200, 24), text, underlined);
    const SampleLine inHighlight =
        renderer.render(face, highlighted, QSize(200, 24), text, underlined);
    QVERIFY(!inPlain.isNull());
    const SampleLine turned = SampleRenderer::inPen(inPlain, highlighted.pen);
    QCOMPARE(turned.isNull(), !inPenAlone);
    if (inPenAlone) {
        QCOMPARE(turned.ink, inHighlight.ink);
        QCOMPARE(turned.offset, inHighlight.offset);
    }
}

void tst_SampleRenderer::opensEachFaceOncePerCacheLifetime()
{
    SampleRenderer renderer(8);
    const QList<SampleFace> faces = {faceOf(kFixtureFonts + "/kalmoria-mincho.ttf"),
                                     faceOf(kFixtureFonts + "/kalmoria-greek.ttf"),
                                     faceOf(kFixtureFonts + "/kalmoria-collection.ttc", 0),
                                     faceOf(kFixtureFonts + "/kalmoria-collection.ttc", 1),
                                     faceOf(kFixtureFonts + "/kalmoria-broken.ttf")};
    for (int pass = 0; pass < 3; ++pass) {
        for (const SampleFace& face : faces) {
            for (const bool vertical : {false, true}) {
                renderer.render(face, styleOf(vertical), kCell, QStringLiteral("Aα"));
            }
        }
    }
    // The file that cannot be opened counts too: it is not tried again at every paint.
    QCOMPARE(renderer.facesOpened(), faces.size());
    QCOMPARE(renderer.facesKept(), faces.size());
}

void tst_SampleRenderer::cacheIsBoundedByCountAndBytes()
{
    const SampleFace mincho = faceOf(kFixtureFonts + "/kalmoria-mincho.ttf");
    const SampleFace greek = faceOf(kFixtureFonts + "/kalmoria-greek.ttf");
    const SampleFace western = faceOf(kFixtureFonts + "/kalmoria-western.ttf");
    const auto draw = [](SampleRenderer& renderer, const SampleFace& face) {
        renderer.render(face, styleOf(), kCell, QStringLiteral("A"));
        return renderer.facesOpened();
    };

    SampleRenderer byCount(2);
    QCOMPARE(draw(byCount, mincho), 1);
    QCOMPARE(draw(byCount, greek), 2);
    QCOMPARE(draw(byCount, mincho), 2);
    QCOMPARE(draw(byCount, western), 3); // Greek, the least recently used, leaves
    QCOMPARE(draw(byCount, mincho), 3);
    QCOMPARE(draw(byCount, greek), 4);
    QCOMPARE(byCount.facesKept(), 2);

    // Too few bytes for two faces: the latest is kept alone, and still draws.
    SampleRenderer byBytes(100, 1);
    QCOMPARE(draw(byBytes, mincho), 1);
    QCOMPARE(draw(byBytes, greek), 2);
    QCOMPARE(byBytes.facesKept(), 1);
    QVERIFY(!byBytes.render(greek, styleOf(), kCell, QStringLiteral("A")).isNull());
    QCOMPARE(draw(byBytes, mincho), 3);
    QVERIFY(byBytes.bytesKept() > 0);
}

// The second face draws the first one's glyphs through its own 'cmap': drawn after the first,
// which FreeType's face it shares, it looks as it does drawn alone.
void tst_SampleRenderer::facesOfOneCollectionDrawAsAlone()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shared.ttc"));
    QVERIFY(overwrite(
        path, collectionSharingOutlines(contentsOf(kFixtureFonts + "/kalmoria-mincho.ttf"),
                                        contentsOf(kFixtureFonts + "/kalmoria-western.ttf"))));
    const QString text = QStringLiteral("Aあい日");
    SampleRenderer alone;
    const QImage second = drawn(alone, faceOf(path, 1), text);
    SampleRenderer renderer;
    const QImage first = drawn(renderer, faceOf(path, 0), text);
    QVERIFY(first != second);
    QCOMPARE(first, drawn(alone, faceOf(kFixtureFonts + "/kalmoria-mincho.ttf"), text));
    QCOMPARE(drawn(renderer, faceOf(path, 1), text), second);
    QCOMPARE(drawn(renderer, faceOf(path, 0), text), first);
}

void tst_SampleRenderer::fileChangedUnderItsFace_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("truncated, then written again in place") << Change::Truncated;
    QTest::newRow("rewritten in place, same size") << Change::RewrittenSameSize;
    QTest::newRow("replaced by another file") << Change::Replaced;
}

// A font updated while it is listed: the face being drawn from it is never read from the old
// file's pages; the row draws nothing while the file is cut short and the new font once it is
// whole, even before the list learns that the file changed.
void tst_SampleRenderer::fileChangedUnderItsFace()
{
    QFETCH(Change, change);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("installed.ttf"));
    const QString oldFile = kFixtureFonts + "/kalmoria-mincho.ttf";
    const QString newFile = kFixtureFonts + "/kalmoria-western.ttf";
    QVERIFY(QFile::copy(oldFile, path));
    const QString text = QStringLiteral("Abc");
    SampleRenderer renderer;
    const SampleFace face = faceOf(path);
    QString difference =
        differenceFrom(line(oldFile, text, kPixelSize, kCell), drawn(renderer, face, text));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    const QByteArray oldBytes = contentsOf(oldFile);
    QByteArray newBytes = contentsOf(newFile);
    QVERIFY(newBytes.size() < oldBytes.size());
    switch (change) {
    case Change::Truncated:
        QVERIFY(::truncate(QFile::encodeName(path).constData(), oldBytes.size() / 3) == 0);
        QCOMPARE(drawn(renderer, face, text), drawn(renderer, SampleFace(), text));
        QVERIFY(overwrite(path, newBytes));
        break;
    case Change::RewrittenSameSize:
        newBytes.append(QByteArray(oldBytes.size() - newBytes.size(), '\0'));
        QVERIFY(overwrite(path, newBytes));
        QCOMPARE(QFileInfo(path).size(), oldBytes.size());
        break;
    case Change::Replaced:
        QVERIFY(QFile::copy(newFile, path + ".new"));
        QVERIFY(::rename(QFile::encodeName(path + ".new").constData(),
                         QFile::encodeName(path).constData()) == 0);
        break;
    }
    difference =
        differenceFrom(line(newFile, text, kPixelSize, kCell), drawn(renderer, face, text));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The file cut, rewritten and restored by another thread while rows are drawn from it: no
// signal, whatever each drawing finds; the last state is drawn as it is.
void tst_SampleRenderer::survivesFileChangingWhileDrawing()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("installed.ttf"));
    const QByteArray mincho = contentsOf(kFixtureFonts + "/kalmoria-mincho.ttf");
    const QByteArray western = contentsOf(kFixtureFonts + "/kalmoria-western.ttf");
    QVERIFY(overwrite(path, mincho));
    std::atomic<bool> done = false;
    std::thread writer([&] {
        const QByteArray encoded = QFile::encodeName(path);
        for (int i = 0; i < 400; ++i) {
            overwrite(path, i % 2 ? western : mincho);
            ::truncate(encoded.constData(), mincho.size() / (2 + i % 5));
        }
        overwrite(path, western);
        done = true;
    });
    SampleRenderer renderer;
    const SampleFace face = faceOf(path);
    int drawings = 0;
    while (!done || drawings < 10) {
        SampleStyle style = styleOf(drawings % 3 == 0);
        style.pixelSize = 10 + drawings % 7; // glyphs loaded afresh from the file
        renderer.render(face, style, kCell, QStringLiteral("Abc あい"));
        ++drawings;
    }
    writer.join();
    const QString text = QStringLiteral("Abc");
    const QString difference =
        differenceFrom(line(kFixtureFonts + "/kalmoria-western.ttf", text, kPixelSize, kCell),
                       drawn(renderer, face, text));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A sample text of a megabyte draws as its beginning does, and the narrowest characters still
// reach the end of the cell.
void tst_SampleRenderer::longTextDrawsItsBeginningToTheEdge()
{
    const QString file = kFixtureFonts + "/kalmoria-mincho.ttf";
    const QSize wide(600, 24);
    QString text;
    while (text.size() < 1024 * 1024) {
        text += QStringLiteral("il. ");
    }
    SampleRenderer renderer;
    const QImage sample = drawn(renderer, faceOf(file), text, styleOf(), wide);
    const QString difference =
        differenceFrom(line(file, text.left(wide.width()), kPixelSize, wide), sample);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(inkRuns(sample).last().right() >= wide.width() - kPixelSize);
}

// Lines still waiting or being drawn when their thread's owner goes are dropped, and none of
// them reaches anybody afterwards.
void tst_SampleRenderer::threadGoesAwayWhileDrawing()
{
    QList<SampleRequest> requests;
    for (int i = 0; i < 5000; ++i) {
        requests << SampleRequest{faceOf(kFixtureFonts + "/kalmoria-mincho.ttf"),
                                  styleOf(i % 2 == 0),
                                  kCell,
                                  QString::number(i),
                                  {}};
    }
    int received = 0;
    {
        SampleRenderThread ahead;
        connect(&ahead, &SampleRenderThread::rendered, this, [&received] { ++received; });
        ahead.render(requests);
        QTRY_VERIFY(received > 0);
    }
    const int beforeGoing = received;
    QTest::qWait(50);
    QCOMPARE(received, beforeGoing);
}

QTEST_MAIN(tst_SampleRenderer)
#include "tst_SampleRenderer.moc"
