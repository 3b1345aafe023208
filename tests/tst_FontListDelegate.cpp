#include "Charsets.h"
#include "FamilyFonts.h"
#include "FontListDelegate.h"
#include "FontListModel.h"
#include "FontListPanel.h"
#include "FontListView.h"
#include "InterfaceFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kRowHeight = FontListDelegate::ItemHeight;
constexpr int kImageWidth = 300;
constexpr int kLineFlags =
    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
const QRect kNameColumn(20, 0, 100, kRowHeight);
const QRect kSampleColumn(120, 0, 100, kRowHeight);
const QString kMincho = QStringLiteral("カルモリア明朝");
const QString kPrivateSymbol = QStringLiteral("Kalmoria Private Symbol");

using Families = QList<QPair<QString, quint8>>;

// The font panel as the main window has it, with its rows in the order given, and a line
// edit to take the focus away from the list.
class ListFixture
{
public:
    explicit ListFixture(const Families& families)
    {
        setWidths({20, 100, 100});
        panel->setSample(QStringLiteral("ABC abc"), false);
        rows.setSorted(false);
        for (const auto& [name, charset] : families) {
            rows.addFamily(name, charset);
        }
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        layout->addWidget(elsewhere);
        window.resize(kImageWidth, 200);
    }

    void setWidths(const QList<int>& widths)
    {
        for (int section = 0; section < widths.size(); ++section) {
            header->resizeSection(section, widths[section]);
        }
    }

    // Row `index` as the delegate alone draws it into a row `rowWidth` wide, over magenta.
    QImage drawRow(int index, bool selected, int rowWidth = kImageWidth) const
    {
        QImage image(kImageWidth, kRowHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        delegate->drawRow(painter, *list, index, QRect(0, 0, rowWidth, kRowHeight), selected);
        return image;
    }

    QColor colour(QPalette::ColorRole role) const
    {
        return list->palette().color(QPalette::Active, role);
    }

    bool showActive()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    FontListPanel* panel = new FontListPanel(&window);
    FontListModel& rows = panel->rows();
    FontListView* list = panel->list();
    QHeaderView* header = panel->findChild<QHeaderView*>(QStringLiteral("FontsHeader"));
    FontListDelegate* delegate = qobject_cast<FontListDelegate*>(list->itemDelegate());
    QLineEdit* elsewhere = new QLineEdit(&window);
};

QFont familyFont(const QString& family)
{
    QFont font(family);
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// `text` drawn by `font` alone into `column` of an unselected row.
QImage drawnAlone(const ListFixture& fixture, const QFont& font, const QString& text,
                  const QRect& column, int flags = kLineFlags)
{
    QImage image(kImageWidth, kRowHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(fixture.colour(QPalette::Base));
    QPainter painter(&image);
    painter.setPen(fixture.colour(QPalette::Text));
    painter.setFont(font);
    painter.drawText(column, flags, text);
    return image.copy(column);
}

bool hasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

bool isBlank(const QImage& image, const QColor& fill)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != fill) {
                return false;
            }
        }
    }
    return true;
}

// The pixels darker than half way, cropped to their bounds: the shape a glyph leaves.
QImage inkShape(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    QImage shape(ink.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            const bool dark = qGray(image.pixel(ink.x() + x, ink.y() + y)) < 128;
            shape.setPixel(x, y, dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return shape;
}

// The bounds of each run of columns holding ink, left to right: one per separate glyph.
QList<QRect> inkRuns(const QImage& image)
{
    QList<QRect> runs;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        QRect column;
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                column |= QRect(x, y, 1, 1);
            }
        }
        if (column.isValid()) {
            if (inRun) {
                runs.last() |= column;
            } else {
                runs.append(column);
            }
        }
        inRun = column.isValid();
    }
    return runs;
}

QColor inverted(const QColor& colour)
{
    return QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
}

// What the row slot at `top` shows along its top, bottom and left edges inside the empty
// leading column: "frame" when every other pixel is inverted (a dotted frame), "none" when
// all keep `fill`.
QString edgeOf(const QImage& image, int top, const QColor& fill)
{
    const QPoint right(1, 0);
    const QPoint down(0, 1);
    const QList<QPair<QPoint, QPoint>> edges{
        {QPoint(0, top), right}, {QPoint(0, top + kRowHeight - 1), right}, {QPoint(0, top), down}};
    int flippedCount = 0;
    bool alternating = true;
    for (const auto& [start, step] : edges) {
        bool previous = false;
        for (int i = 0; i < 20; ++i) {
            const QPoint at = start + i * step;
            const QColor pixel = image.pixelColor(at);
            const bool flipped = pixel == inverted(fill);
            if (!flipped && pixel != fill) {
                return QStringLiteral("other colour at (%1, %2)").arg(at.x()).arg(at.y());
            }
            alternating = alternating && (i == 0 || flipped != previous);
            previous = flipped;
            flippedCount += flipped;
        }
    }
    if (flippedCount == 0) {
        return QStringLiteral("none");
    }
    return alternating ? QStringLiteral("frame") : QStringLiteral("broken frame");
}

} // namespace

class tst_FontListDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rowsAre24PixelsHighAcrossTheList();
    void columnsFollowTheHeader_data();
    void columnsFollowTheHeader();
    void rowColours_data();
    void rowColours();
    void focusFrames_data();
    void focusFrames();
    void sampleIsDrawnInTheRowsFamily_data();
    void sampleIsDrawnInTheRowsFamily();
    void missingCharacterShowsTheFamilysOwnBox_data();
    void missingCharacterShowsTheFamilysOwnBox();
    void ampersandUnderlinesTheNextCharacter_data();
    void ampersandUnderlinesTheNextCharacter();
    void sampleText_data();
    void sampleText();
    void verticalFaceTurnsEachCharacter();
    void fontsAreMadeOncePerFamily();
    void cacheKeepsTheMostRecentFamilies();
};

void tst_FontListDelegate::initTestCase()
{
    const int id = QFontDatabase::addApplicationFont(
        QStringLiteral(KALMORIA_FIXTURES "/app-fonts/kalmoria-private-symbol.ttf"));
    QVERIFY(id >= 0);
    // Without it a fallback font would draw both a sample and its reference.
    QCOMPARE(QFontInfo(familyFont(kPrivateSymbol)).family(), kPrivateSymbol);
}

void tst_FontListDelegate::rowsAre24PixelsHighAcrossTheList()
{
    ListFixture fixture(
        {{kMincho, SHIFTJIS_CHARSET}, {QStringLiteral("Kalmoria Greek"), GREEK_CHARSET}});
    QVERIFY(fixture.showActive());
    const QRect second = fixture.list->visualRect(fixture.rows.index(1));
    QCOMPARE(second, QRect(0, kRowHeight, fixture.list->viewport()->width(), kRowHeight));
}

void tst_FontListDelegate::columnsFollowTheHeader_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("rowWidth");
    QTest::newRow("initial widths") << QList<int>{20, 100, 100} << kImageWidth;
    QTest::newRow("wider leading section moves both texts")
        << QList<int>{60, 100, 100} << kImageWidth;
    QTest::newRow("wider name section moves the sample") << QList<int>{20, 150, 100} << kImageWidth;
    QTest::newRow("name section at width 0 hides the names")
        << QList<int>{20, 0, 100} << kImageWidth;
    QTest::newRow("sample section at width 0 hides the samples")
        << QList<int>{20, 100, 0} << kImageWidth;
    QTest::newRow("leading section at width 0") << QList<int>{0, 100, 100} << kImageWidth;
    QTest::newRow("narrow name section cuts the name without an ellipsis")
        << QList<int>{20, 30, 100} << kImageWidth;
    QTest::newRow("narrow sample section cuts the sample")
        << QList<int>{20, 100, 25} << kImageWidth;
    QTest::newRow("sample cut at the list's right edge") << QList<int>{20, 100, 100} << 150;
}

// GIVEN a row drawn with the initial widths, whose name and sample each fit their column,
// WHEN the sections change, THEN each text moves with its column's left edge and is cut at
// its right edge and at the row's.
void tst_FontListDelegate::columnsFollowTheHeader()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, rowWidth);
    ListFixture fixture({{kMincho, SHIFTJIS_CHARSET}});
    const QImage initial = fixture.drawRow(0, false);
    const QImage name = initial.copy(kNameColumn);
    const QImage sample = initial.copy(kSampleColumn);
    const QColor base = fixture.colour(QPalette::Base);
    QVERIFY(!isBlank(name, base));
    QVERIFY(!isBlank(sample, base));
    QCOMPARE(initial.pixelColor(kNameColumn.right(), 12), base);
    QCOMPARE(initial.pixelColor(kSampleColumn.right(), 12), base);

    fixture.setWidths(widths);
    QImage expected(kImageWidth, kRowHeight, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::magenta);
    QPainter painter(&expected);
    painter.setClipRect(0, 0, rowWidth, kRowHeight);
    painter.fillRect(0, 0, rowWidth, kRowHeight, base);
    // The first `width` columns of `strip` at `left` (QPainter takes an empty source as all).
    const auto paste = [&](int left, const QImage& strip, int width) {
        if (width > 0) {
            painter.drawImage(QPoint(left, 0),
                              strip.copy(0, 0, qMin(width, strip.width()), kRowHeight));
        }
    };
    paste(widths[0], name, widths[1]);
    paste(widths[0] + widths[1], sample, widths[2]);
    painter.end();
    QCOMPARE(fixture.drawRow(0, false, rowWidth), expected);
}

void tst_FontListDelegate::rowColours_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QPalette::ColorRole>("fill");
    QTest::addColumn<QPalette::ColorRole>("ink");
    QTest::addColumn<QString>("edge");
    QTest::newRow("unselected") << false << QPalette::Base << QPalette::Text << "none";
    QTest::newRow("selected: highlight and its own frame")
        << true << QPalette::Highlight << QPalette::HighlightedText << "frame";
}

void tst_FontListDelegate::rowColours()
{
    QFETCH(bool, selected);
    QFETCH(QPalette::ColorRole, fill);
    QFETCH(QPalette::ColorRole, ink);
    QFETCH(QString, edge);
    ListFixture fixture({{kMincho, SHIFTJIS_CHARSET}});
    const QImage row = fixture.drawRow(0, selected);
    QCOMPARE(row.pixelColor(10, 12), fixture.colour(fill));
    QCOMPARE(row.pixelColor(kImageWidth - 2, 12), fixture.colour(fill));
    // The sample's boxes are solid, so their inside is the text colour itself.
    QVERIFY(hasColour(row.copy(kSampleColumn), fixture.colour(ink)));
    QCOMPARE(edgeOf(row, 0, fixture.colour(fill)), edge);
}

void tst_FontListDelegate::focusFrames_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<bool>("listFocused");
    QTest::addColumn<bool>("rebuilt");
    QTest::addColumn<int>("framedRow");
    QTest::newRow("selected row, list focused: the two frames cancel")
        << 3 << 1 << 1 << true << false << -1;
    QTest::newRow("selected row, list not focused: the row's frame")
        << 3 << 1 << 1 << false << false << 1;
    QTest::newRow("focused row not selected: the list's frame")
        << 3 << -1 << 2 << true << false << 2;
    QTest::newRow("focused list rebuilt: the list's frame on the first row")
        << 3 << -1 << -1 << true << true << 0;
    QTest::newRow("empty focused list: the list's frame where the first row would be")
        << 0 << -1 << -1 << true << false << 0;
    QTest::newRow("empty list not focused: no frame") << 0 << -1 << -1 << false << false << -1;
}

void tst_FontListDelegate::focusFrames()
{
    QFETCH(int, rowCount);
    QFETCH(int, selectedRow);
    QFETCH(int, currentRow);
    QFETCH(bool, listFocused);
    QFETCH(bool, rebuilt);
    QFETCH(int, framedRow);
    const Families families{{kMincho, SHIFTJIS_CHARSET},
                            {QStringLiteral("Kalmoria Western"), ANSI_CHARSET},
                            {QStringLiteral("Kalmoria Greek"), GREEK_CHARSET}};
    ListFixture fixture(families.first(rowCount));
    QVERIFY(fixture.showActive());
    QItemSelectionModel* selection = fixture.list->selectionModel();
    if (currentRow >= 0) {
        selection->setCurrentIndex(fixture.rows.index(currentRow),
                                   currentRow == selectedRow ? QItemSelectionModel::ClearAndSelect
                                                             : QItemSelectionModel::NoUpdate);
    }
    (listFocused ? static_cast<QWidget*>(fixture.list) : fixture.elsewhere)->setFocus();
    QTRY_COMPARE(fixture.list->hasFocus(), listFocused);
    if (rebuilt) {
        fixture.rows.clear();
        for (const auto& [name, charset] : families) {
            fixture.rows.addFamily(name, charset);
        }
    }

    const QImage image = fixture.list->viewport()->grab().toImage();
    for (int row = 0; row < 4; ++row) {
        const QColor fill =
            fixture.colour(row == selectedRow ? QPalette::Highlight : QPalette::Base);
        QCOMPARE(edgeOf(image, row * kRowHeight, fill),
                 QString(row == framedRow ? "frame" : "none"));
    }
}

void tst_FontListDelegate::sampleIsDrawnInTheRowsFamily_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<quint8>("charset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reference");
    const QString symbols = QStringLiteral(u"\uF041\uF042\uF043\uF020\uF061\uF062\uF063");
    QTest::newRow("family listed by its Japanese name") << kMincho << SHIFTJIS_CHARSET << "ABC あい"
                                                        << "ABC あい";
    QTest::newRow("Greek family") << "Kalmoria Greek" << GREEK_CHARSET << "αβ ΑΒ"
                                  << "αβ ΑΒ";
    QTest::newRow("family lacking kana keeps its own boxes")
        << "Kalmoria Western" << ANSI_CHARSET << "Aあい"
        << "Aあい";
    QTest::newRow("symbol font with a symbol cmap shows its symbols")
        << "Kalmoria Symbol" << SYMBOL_CHARSET << "ABC abc" << symbols;
    QTest::newRow("symbol font with a Unicode cmap shows its symbols")
        << kPrivateSymbol << SYMBOL_CHARSET << "ABC abc" << symbols;
    QTest::newRow("symbols only for the symbol character set")
        << kPrivateSymbol << ANSI_CHARSET << "ABC abc"
        << "ABC abc";
}

void tst_FontListDelegate::sampleIsDrawnInTheRowsFamily()
{
    QFETCH(QString, family);
    QFETCH(quint8, charset);
    QFETCH(QString, text);
    QFETCH(QString, reference);
    ListFixture fixture({{family, charset}});
    fixture.delegate->setSample(text, false);
    const QImage sample = fixture.drawRow(0, false).copy(kSampleColumn);
    QVERIFY(!isBlank(sample, fixture.colour(QPalette::Base)));
    QCOMPARE(sample, drawnAlone(fixture, familyFont(family), reference, kSampleColumn));
}

void tst_FontListDelegate::missingCharacterShowsTheFamilysOwnBox_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("hollow");
    QTest::newRow("family with kana: its solid glyph") << kMincho << false;
    QTest::newRow("family without kana: its hollow missing-glyph box")
        << "Kalmoria Western" << true;
}

void tst_FontListDelegate::missingCharacterShowsTheFamilysOwnBox()
{
    QFETCH(QString, family);
    QFETCH(bool, hollow);
    ListFixture fixture({{family, ANSI_CHARSET}});
    fixture.delegate->setSample(QStringLiteral("あ"), false);
    const QImage sample = fixture.drawRow(0, false).copy(kSampleColumn);
    const QList<QRect> glyphs = inkRuns(sample);
    QCOMPARE(glyphs.size(), 1);
    const QRect box = glyphs.first();
    QVERIFY(box.width() >= 5 && box.height() >= 7);
    QCOMPARE(qGray(sample.pixel(box.center())) > 128, hollow);
}

void tst_FontListDelegate::ampersandUnderlinesTheNextCharacter_data()
{
    QTest::addColumn<bool>("inName");
    QTest::addColumn<QString>("family");
    QTest::addColumn<quint8>("charset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("underlined");
    QTest::newRow("name") << true << "K&almoria" << ANSI_CHARSET << "K&almoria"
                          << "Kalmoria" << 1;
    QTest::newRow("name with a doubled ampersand") << true << "K&&M" << ANSI_CHARSET << "K&&M"
                                                   << "K&M" << -1;
    QTest::newRow("sample") << false << "Kalmoria Mincho" << ANSI_CHARSET << "A&BC"
                            << "ABC" << 1;
    QTest::newRow("sample with a doubled ampersand")
        << false << "Kalmoria Mincho" << ANSI_CHARSET << "A&&B"
        << "A&B" << -1;
    QTest::newRow("symbol sample") << false << kPrivateSymbol << SYMBOL_CHARSET << "A&BC"
                                   << QStringLiteral(u"\uF041\uF042\uF043") << 1;
    QTest::newRow("symbol sample with a doubled ampersand: the symbol at its code")
        << false << kPrivateSymbol << SYMBOL_CHARSET << "A&&B"
        << QStringLiteral(u"\uF041\uF026\uF042") << -1;
}

// The text with an ampersand must look like the plain text, but for an underline beneath the
// character that followed the ampersand.
void tst_FontListDelegate::ampersandUnderlinesTheNextCharacter()
{
    QFETCH(bool, inName);
    QFETCH(QString, family);
    QFETCH(quint8, charset);
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(int, underlined);
    ListFixture fixture({{inName ? text : family, charset}});
    fixture.delegate->setSample(inName ? QString() : text, false);
    const QRect column = inName ? kNameColumn : kSampleColumn;
    const QFont font = inName ? fixture.list->font() : familyFont(family);
    const QImage drawn = fixture.drawRow(0, false).copy(column);
    const QImage reference =
        drawnAlone(fixture, font, plain, column, kLineFlags & ~Qt::TextShowMnemonic);

    QRect changed;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) != reference.pixel(x, y)) {
                changed |= QRect(x, y, 1, 1);
            }
        }
    }
    if (underlined < 0) {
        QCOMPARE(changed, QRect());
        return;
    }
    const QFontMetricsF metrics(font);
    const qreal left = metrics.horizontalAdvance(plain.left(underlined));
    const qreal right = metrics.horizontalAdvance(plain.left(underlined + 1));
    QVERIFY2(changed.isValid(), "no underline");
    QVERIFY2(changed.left() >= std::floor(left) - 1 && changed.right() <= std::ceil(right),
             qPrintable(QStringLiteral("changes at x %1..%2, character at %3..%4")
                            .arg(changed.left())
                            .arg(changed.right())
                            .arg(left)
                            .arg(right)));
    QVERIFY(changed.height() <= 2);
}

void tst_FontListDelegate::sampleText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("useFont");
    QTest::addColumn<QString>("sample");
    QTest::newRow("sample text") << "Cab" << false << "Cab";
    QTest::newRow("empty sample text leaves the column blank") << "" << false << "";
    QTest::newRow("family name as the sample") << "Cab" << true << "Kalmoria Mincho";
    QTest::newRow("family name as the sample, empty sample text")
        << "" << true << "Kalmoria Mincho";
}

void tst_FontListDelegate::sampleText()
{
    QFETCH(QString, text);
    QFETCH(bool, useFont);
    QFETCH(QString, sample);
    const QString family = QStringLiteral("Kalmoria Mincho");
    ListFixture fixture({{family, ANSI_CHARSET}});
    fixture.delegate->setSample(text, useFont);
    const QImage row = fixture.drawRow(0, false);
    QCOMPARE(row.copy(kNameColumn), drawnAlone(fixture, fixture.list->font(), family, kNameColumn));
    QCOMPARE(row.copy(kSampleColumn),
             drawnAlone(fixture, familyFont(family), sample, kSampleColumn));
}

// The same glyph drawn upright and by the "@" face: the turned one is the upright one
// rotated a quarter. Counter-clockwise, each glyph's advance starts at the bottom, so the bar
// on the left of "A" ends level with the bottom of the missing-glyph box beside it.
void tst_FontListDelegate::verticalFaceTurnsEachCharacter()
{
    ListFixture fixture({{QStringLiteral("Kalmoria Case"), ANSI_CHARSET},
                         {QStringLiteral("@Kalmoria Case"), SHIFTJIS_CHARSET}});
    fixture.delegate->setSample(QStringLiteral("A"), false);
    const QImage upright = inkShape(fixture.drawRow(0, false).copy(kSampleColumn));
    QVERIFY(upright.height() > 2 * upright.width());
    QCOMPARE(inkShape(fixture.drawRow(1, false).copy(kSampleColumn)),
             upright.transformed(QTransform().rotate(-90)));

    fixture.delegate->setSample(QStringLiteral("Aあ"), false);
    const QList<QRect> glyphs = inkRuns(fixture.drawRow(1, false).copy(kSampleColumn));
    QCOMPARE(glyphs.size(), 2);
    const QRect bar = glyphs[0];
    const QRect box = glyphs[1];
    QVERIFY(bar.width() > 2 * bar.height());
    QVERIFY(qAbs(bar.bottom() - box.bottom()) <= 1); // antialiased edges
    QVERIFY(bar.top() > box.top() + 2);
}

void tst_FontListDelegate::fontsAreMadeOncePerFamily()
{
    ListFixture fixture({{kMincho, SHIFTJIS_CHARSET},
                         {QStringLiteral("@") + kMincho, SHIFTJIS_CHARSET},
                         {QStringLiteral("Kalmoria Western"), ANSI_CHARSET},
                         {QStringLiteral("Kalmoria Symbol"), SYMBOL_CHARSET}});
    QVERIFY(fixture.showActive());
    const FamilyFonts& fonts = fixture.delegate->familyFonts();
    fixture.list->viewport()->grab();
    QCOMPARE(fonts.fontsMade(), 4);
    fixture.list->selectionModel()->setCurrentIndex(fixture.rows.index(2),
                                                    QItemSelectionModel::ClearAndSelect);
    fixture.list->viewport()->grab();
    fixture.list->viewport()->repaint();
    QCOMPARE(fonts.fontsMade(), 4);
}

void tst_FontListDelegate::cacheKeepsTheMostRecentFamilies()
{
    FamilyFonts fonts(2);
    const QFont base = familyFont(QStringLiteral("Kalmoria Western"));
    const auto make = [&](const char* family) {
        fonts.font(QString::fromLatin1(family), ANSI_CHARSET, base);
        return fonts.fontsMade();
    };
    QCOMPARE(make("Kalmoria Mincho"), 1);
    QCOMPARE(make("Kalmoria Greek"), 2);
    QCOMPARE(make("Kalmoria Mincho"), 2);
    QCOMPARE(make("Kalmoria Case"), 3); // Greek, the least recently used, leaves
    QCOMPARE(make("Kalmoria Mincho"), 3);
    QCOMPARE(make("Kalmoria Greek"), 4);
}

QTEST_MAIN(tst_FontListDelegate)
#include "tst_FontListDelegate.moc"
