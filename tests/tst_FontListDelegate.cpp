/*
 * Checks pixel by pixel how the font list paints its rows: columns, colours, frames, samples in
 * each family's own face, and lines drawn ahead on a thread. Each test builds its own ListFixture,
 * a real panel whose rows carry known font files, so no test depends on the rows or drawn lines of
 * another. Most tests paint one row through drawRow into an image and compare it with a reference
 * from SampleReference or from the list's own font. Tests of focus, scrolling and neighbouring
 * rows need the real view, so they show the window first and grab the viewport.
 */
#include "Charsets.h"
#include "FontListDelegate.h"
#include "FontListModel.h"
#include "FontListPanel.h"
#include "FontListView.h"
#include "FontsTestMain.h"
#include "InstalledFonts.h"
#include "SampleReference.h"
#include "SampleRenderThread.h"
#include "VerticalFace.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

constexpr int kRowHeight = FontListDelegate::ItemHeight;
// Wider than the three initial sections, which end at x 220, so a row image also shows what is
// painted to the right of the last column.
constexpr int kImageWidth = 300;
constexpr int kPixelSize = 13; // the list font's
constexpr int kLineFlags =
    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
// These two rectangles mirror the widths 20, 100 and 100 that ListFixture sets: the name covers x
// 20 to 119 and the sample x 120 to 219. Changing the widths there means changing the rectangles
// too, or the tests cut their strips from the wrong place.
const QRect kNameColumn(20, 0, 100, kRowHeight);
const QRect kSampleColumn(120, 0, 100, kRowHeight);
const QString kMincho = QStringLiteral("カルモリア明朝");
const QString kPrivateSymbol = QStringLiteral("Kalmoria Private Symbol");
const QString kFonts = SampleReference::kFixtureFonts + u'/';
const QString kAppFonts = SampleReference::kAppFonts + u'/';

// Builds the least a row needs to be drawn from a given file: a name to be found by and the file's
// path. The path is not checked, so a test can name a missing or broken file on purpose.
FontFamilyRecord familyDrawnFrom(const QString& name, const QString& file)
{
    FontFamilyRecord family;
    family.name = name;
    family.sample.file = FaceFile{QFile::encodeName(file), 0, 0, 0};
    return family;
}

// The face that the enumeration hands to the row of `name`: its family's, found among the
// installed families, the private symbol font (kept out of the installed fonts, which would
// list it in every test) and `extra` ones by any of its names; null for a name none has.
SampleFace faceOf(const QString& name, const QList<FontFamilyRecord>& extra)
{
    // The lookup goes by the base family, so a name with a leading "@" finds the same record, and
    // so the same face, as the name without it.
    const QString family = VerticalFace::baseFamily(name);
    const FontFamilyRecord privateSymbol =
        familyDrawnFrom(kPrivateSymbol, kAppFonts + "kalmoria-private-symbol.ttf");
    // The first match wins, and `extra` comes first, so a test's own record takes precedence over
    // an installed family of the same name.
    for (const FontFamilyRecord& record :
         extra + QList{privateSymbol} + installedFonts().families()) {
        if (record.name == family || record.otherNames.contains(family)) {
            return record.sample;
        }
    }
    return {};
}

using Families = QList<QPair<QString, quint8>>;

// The font panel as the main window has it, with its rows in the order given, each with its
// family's face, and a line edit to take the focus away from the list.
class ListFixture
{
public:
    // Sorting is switched off before the rows go in, so that row index n is the nth family passed
    // in; the tests address rows by that index. The window's height matters as well: focusFrames
    // reads four row slots from the grabbed viewport.
    explicit ListFixture(const Families& families, const QList<FontFamilyRecord>& extra = {})
        : m_extra(extra)
    {
        setWidths({20, 100, 100});
        // With false the given text is the sample; with true each row shows its family's name
        // instead and the text is ignored.
        panel->setSample(QStringLiteral("ABC abc"), false);
        rows.setSorted(false);
        addRows(families);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        layout->addWidget(elsewhere);
        window.resize(kImageWidth, 200);
    }

    void addRows(const Families& families)
    {
        // Also called after construction, when a test clears the model and fills it again, so the
        // faces are looked up anew from `m_extra` each time.
        for (const auto& [name, charset] : families) {
            rows.addFamily(name, charset, faceOf(name, m_extra));
        }
    }

    void setWidths(const QList<int>& widths)
    {
        // Sections are resized by index from the left: 0 is the empty leading column, 1 the name,
        // 2 the sample. A shorter list leaves the later sections as they are.
        for (int section = 0; section < widths.size(); ++section) {
            header->resizeSection(section, widths[section]);
        }
    }

    // Row `index` as the delegate alone draws it into a row `rowWidth` wide, over magenta.
    QImage drawRow(int index, bool selected, int rowWidth = kImageWidth) const
    {
        QImage image(kImageWidth, kRowHeight, QImage::Format_ARGB32_Premultiplied);
        // Magenta marks pixels the delegate has not touched. With a `rowWidth` of 150, x 150 to
        // 299 must still be magenta afterwards, which shows that nothing was painted beyond the
        // row.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        // Calling the delegate directly leaves out the view, so no list focus frame is mixed in
        // and the window need not be shown.
        delegate->drawRow(painter, *list, index, QRect(0, 0, rowWidth, kRowHeight), selected);
        return image;
    }

    QColor colour(QPalette::ColorRole role) const
    {
        // Expected colours come from the Active group whatever state the window is in, since many
        // tests draw rows without ever showing it.
        return list->palette().color(QPalette::Active, role);
    }

    // Returns false if the window does not become active in time. Callers must check it, because a
    // widget reports keyboard focus only in an active window.
    bool showActive()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }

    // The order of these members matters: each initialiser uses the ones above it, starting with
    // the window as parent and then the panel that supplies the rest. The window is their owner
    // through Qt's parent links, so the raw pointers are never deleted here.
    QWidget window;
    FontListPanel* panel = new FontListPanel(&window);
    FontListModel& rows = panel->rows();
    FontListView* list = panel->list();
    QHeaderView* header = panel->findChild<QHeaderView*>(QStringLiteral("FontsHeader"));
    FontListDelegate* delegate = qobject_cast<FontListDelegate*>(list->itemDelegate());
    QLineEdit* elsewhere = new QLineEdit(&window);

private:
    // Kept for the fixture's lifetime so that addRows can find the same test families when rows
    // are added later.
    QList<FontFamilyRecord> m_extra;
};

// The reference line of `file` in a row's sample column, in the row's colours.
QImage referenceSample(const ListFixture& fixture, const QString& file, const QString& text)
{
    // Colours and cell size are taken from the fixture, so the reference follows the palette in
    // use and differs from the drawn row only if the glyphs do.
    return SampleReference::line(file, text, kPixelSize, kSampleColumn.size(),
                                 fixture.colour(QPalette::Text).rgba(),
                                 fixture.colour(QPalette::Base).rgba());
}

// `text` drawn by the list's own font into `column` of an unselected row.
QImage drawnAlone(const ListFixture& fixture, const QString& text, const QRect& column,
                  int flags = kLineFlags)
{
    // The text is drawn at its real position in a full-width image and the column is cut out
    // afterwards. A text too long for the column is thus cut at its edge, as the row should cut
    // it.
    QImage image(kImageWidth, kRowHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(fixture.colour(QPalette::Base));
    QPainter painter(&image);
    painter.setPen(fixture.colour(QPalette::Text));
    painter.setFont(fixture.list->font());
    painter.drawText(column, flags, text);
    return image.copy(column);
}

// Looks for an exact match, so antialiased edge pixels that only come close do not count.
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

// True only if every pixel is exactly `fill`; a single faint antialiased pixel makes it false. An
// image without pixels counts as blank.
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

// The colour a frame pixel takes when it inverts what lies under it: white becomes black, and (10,
// 20, 30) becomes (245, 235, 225). Inverting twice gives the first colour back, which is why two
// frames on the same pixels vanish.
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
    // Each edge is a start point and a step. Only the first 20 pixels are read, the width of the
    // empty leading column, so no text can disturb the result. The right edge is not looked at.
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
            // A pixel that is neither the fill nor its inverse ends the check at once, and the
            // returned text names the spot, so a failed comparison says where to look.
            if (!flipped && pixel != fill) {
                return QStringLiteral("other colour at (%1, %2)").arg(at.x()).arg(at.y());
            }
            // The first pixel of each edge may be either colour, so both phases of the dots pass.
            // After it each pixel must differ from the one before: inverted at 0, 2, 4 passes,
            // while inverted at 0, 2, 3 clears the flag for good.
            alternating = alternating && (i == 0 || flipped != previous);
            previous = flipped;
            flippedCount += flipped;
        }
    }
    // This has to come before the test of `alternating`: an edge without any inverted pixel has
    // equal neighbours, so the flag is false there too and would report a broken frame.
    if (flippedCount == 0) {
        return QStringLiteral("none");
    }
    return alternating ? QStringLiteral("frame") : QStringLiteral("broken frame");
}

// Sixty rows, each its own family drawn from one of the fixture files, each its name as sample.
std::unique_ptr<ListFixture> longList()
{
    const QStringList files{
        QStringLiteral("kalmoria-mincho.ttf"), QStringLiteral("kalmoria-western.ttf"),
        QStringLiteral("kalmoria-greek.ttf"), QStringLiteral("kalmoria-heavy.ttf"),
        QStringLiteral("kalmoria-slanted.ttf")};
    Families families;
    QList<FontFamilyRecord> faces;
    for (int row = 0; row < 60; ++row) {
        // The number is padded to two digits, "Row 07" for row 7, which gives each row a sample
        // text of its own once names serve as samples.
        const QString name = QStringLiteral("Row %1").arg(row, 2, 10, QLatin1Char('0'));
        families << qMakePair(name, quint8(ANSI_CHARSET));
        // The five files repeat, so row 7 draws from files[2], the Greek one. The families remain
        // distinct all the same, and each has to be drawn for itself.
        faces << familyDrawnFrom(name, kFonts + files[row % files.size()]);
    }
    // Built on the heap because the fixture holds a QWidget by value, which can be neither copied
    // nor moved, and it still has to be adjusted before it is returned.
    auto fixture = std::make_unique<ListFixture>(families, faces);
    fixture->panel->setSample(QString(), true);
    return fixture;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table first, and the test of the same name then runs once for each row of it.
class tst_FontListDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAre24PixelsHighAcrossTheList();
    void columnsFollowTheHeader_data();
    void columnsFollowTheHeader();
    void rowColours_data();
    void rowColours();
    void focusFrames_data();
    void focusFrames();
    void sampleIsDrawnFromTheFamilysFace_data();
    void sampleIsDrawnFromTheFamilysFace();
    void missingCharacterShowsTheFamilysOwnBox_data();
    void missingCharacterShowsTheFamilysOwnBox();
    void unreadableFaceLeavesTheSampleEmpty();
    void ampersandUnderlinesTheNextCharacter_data();
    void ampersandUnderlinesTheNextCharacter();
    void sampleText_data();
    void sampleText();
    void verticalFaceTurnsFullWidthCharacters();
    void sampleIsDrawnAtTheDevicePixelRatio();
    void textsStayInsideTheirRow_data();
    void textsStayInsideTheirRow();
    void facesAreOpenedOncePerFamily();
    void selectedRowIsItsLineInTheHighlightsPen();
    void rowsAheadAreDrawnBeforeTheyShow();
    void pagesOneKeyAwayAreDrawnOnceTheListShows();
};

void tst_FontListDelegate::rowsAre24PixelsHighAcrossTheList()
{
    ListFixture fixture(
        {{kMincho, SHIFTJIS_CHARSET}, {QStringLiteral("Kalmoria Greek"), GREEK_CHARSET}});
    // The viewport gets its final width only when the window is laid out and shown, so the
    // rectangle is read after that.
    QVERIFY(fixture.showActive());
    // The second row is measured rather than the first, because its top also proves the height of
    // the row above it.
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
    // The sample starts at x 120, so a row 150 wide leaves 30 pixels of it, although its section
    // is still 100 wide.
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
    // If either strip were blank, the comparison at the end would hold without proving that any
    // text had moved.
    QVERIFY(!isBlank(name, base));
    QVERIFY(!isBlank(sample, base));
    // The last pixel column must be background at mid-height, a sign that the text ends before its
    // column does. A strip that was already cut would be wrong as a reference for a wider section,
    // where more of the text would show.
    QCOMPARE(initial.pixelColor(kNameColumn.right(), 12), base);
    QCOMPARE(initial.pixelColor(kSampleColumn.right(), 12), base);

    fixture.setWidths(widths);
    QImage expected(kImageWidth, kRowHeight, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::magenta);
    QPainter painter(&expected);
    // The clip stands for the row's right edge: whatever lies beyond `rowWidth` keeps the magenta
    // that drawRow also starts from.
    painter.setClipRect(0, 0, rowWidth, kRowHeight);
    painter.fillRect(0, 0, rowWidth, kRowHeight, base);
    // The first `width` columns of `strip` at `left` (QPainter takes an empty source as all).
    const auto paste = [&](int left, const QImage& strip, int width) {
        if (width > 0) {
            // A strip holds just 100 pixels, so a section widened to 150 gets those 100 and the
            // base fill for the rest. One narrowed to 30 gets the first 30, with no ellipsis.
            painter.drawImage(QPoint(left, 0),
                              strip.copy(0, 0, qMin(width, strip.width()), kRowHeight));
        }
    };
    // Left edges are the sums of the widths before them: with 60, 100, 100 the name goes to x 60
    // and the sample to x 160.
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
    // The last column holds what edgeOf returns. The selected row has a frame even though drawRow
    // involves no list focus, so this frame belongs to the row itself.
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
    // One point lies in the empty leading column, the other at x 298, past the last section: the
    // fill must span the whole row and not just its columns.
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
    // A `framedRow` of -1 means that no slot may show a frame; likewise -1 in the two columns
    // before stands for no selected or no current row.
    QTest::addColumn<int>("framedRow");
    // Both frames invert the same pixels, so the second undoes the first and the edge shows the
    // plain highlight again.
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
    // Takes the first `rowCount` families; 0 gives an empty list, where the focus frame has no row
    // to belong to.
    ListFixture fixture(families.first(rowCount));
    QVERIFY(fixture.showActive());
    QItemSelectionModel* selection = fixture.list->selectionModel();
    if (currentRow >= 0) {
        // NoUpdate moves the current row without selecting it, which gives a focused row with the
        // ordinary background. ClearAndSelect makes the same row both current and selected.
        selection->setCurrentIndex(fixture.rows.index(currentRow),
                                   currentRow == selectedRow ? QItemSelectionModel::ClearAndSelect
                                                             : QItemSelectionModel::NoUpdate);
    }
    (listFocused ? static_cast<QWidget*>(fixture.list) : fixture.elsewhere)->setFocus();
    // Polled rather than read once, so that the grab below cannot happen before the focus has
    // reached its final place.
    QTRY_COMPARE(fixture.list->hasFocus(), listFocused);
    if (rebuilt) {
        // Clearing the model drops the current row while the list keeps the focus. The frame must
        // then appear on the first of the new rows although nothing has made it current.
        fixture.rows.clear();
        fixture.addRows(families);
    }

    const QImage image = fixture.list->viewport()->grab().toImage();
    // Four slots are read though the list has at most three rows, so a stray frame below the last
    // row, or in a later slot of an empty list, is caught as well.
    for (int row = 0; row < 4; ++row) {
        // edgeOf judges pixels against the slot's own background, so the selected row has to be
        // measured against the highlight.
        const QColor fill =
            fixture.colour(row == selectedRow ? QPalette::Highlight : QPalette::Base);
        QCOMPARE(edgeOf(image, row * kRowHeight, fill),
                 QString(row == framedRow ? "frame" : "none"));
    }
}

// The bitmap fixture's strike: every character a hollow 7 by 7 square, 8 pixels apart.
QImage bitmapStrike(const ListFixture& fixture, int characters)
{
    QImage image(kSampleColumn.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(fixture.colour(QPalette::Base));
    QPainter painter(&image);
    painter.setPen(fixture.colour(QPalette::Text));
    // In a row 24 pixels high this gives 8, so the squares cover y 8 to 14.
    const int top = image.height() / 2 - 4;
    for (int i = 0; i < characters; ++i) {
        // A rectangle outlined by a one-pixel pen covers one pixel more than its stated size, so 6
        // by 6 draws the 7 by 7 square. The third character starts at 16 and ends at 22, leaving
        // one free pixel before the next.
        painter.drawRect(8 * i, top, 6, 6);
    }
    return image;
}

void tst_FontListDelegate::sampleIsDrawnFromTheFamilysFace_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<quint8>("charset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file"); // empty: the bitmap fixture's strike
    QTest::addColumn<QString>("reference");
    // The sample "ABC abc" moved up by 0xF000: "A" is 0x41 and becomes U+F041, the space is 0x20
    // and becomes U+F020, "a" is 0x61 and becomes U+F061.
    const QString symbols = QStringLiteral(u"\uF041\uF042\uF043\uF020\uF061\uF062\uF063");
    QTest::newRow("family listed by its Japanese name")
        << kMincho << SHIFTJIS_CHARSET << "ABC あい" << kFonts + "kalmoria-mincho.ttf"
        << "ABC あい";
    QTest::newRow("Greek family") << "Kalmoria Greek" << GREEK_CHARSET << "αβ ΑΒ"
                                  << kFonts + "kalmoria-greek.ttf"
                                  << "αβ ΑΒ";
    QTest::newRow("family lacking kana keeps its own glyph 0")
        << "Kalmoria Western" << ANSI_CHARSET << "Aあい" << kFonts + "kalmoria-western.ttf"
        << "Aあい";
    QTest::newRow("regular face of a family with a bold one")
        << "Kalmoria Western" << ANSI_CHARSET << "Abc" << kFonts + "kalmoria-western.ttf"
        << "Abc";
    QTest::newRow("bold-only family draws bold")
        << "Kalmoria Heavy" << ANSI_CHARSET << "Abc" << kFonts + "kalmoria-heavy.ttf"
        << "Abc";
    QTest::newRow("italic-only family draws italic")
        << "Kalmoria Slanted" << ANSI_CHARSET << "Abc" << kFonts + "kalmoria-slanted.ttf"
        << "Abc";
    QTest::newRow("symbol font with a symbol cmap shows its symbols")
        << "Kalmoria Symbol" << SYMBOL_CHARSET << "ABC abc" << kFonts + "kalmoria-symbol.ttf"
        << symbols;
    QTest::newRow("symbol font with a Unicode cmap shows its symbols")
        << kPrivateSymbol << SYMBOL_CHARSET << "ABC abc"
        << kAppFonts + "kalmoria-private-symbol.ttf" << symbols;
    // The same font and text as the row above but another character set: now the characters
    // themselves are looked up, so the shift depends on the row's character set and not on the
    // font alone.
    QTest::newRow("symbols only for the symbol character set")
        << kPrivateSymbol << ANSI_CHARSET << "ABC abc" << kAppFonts + "kalmoria-private-symbol.ttf"
        << "ABC abc";
    QTest::newRow("bitmap family draws its strike")
        << "Kalmoria Bitmap" << ANSI_CHARSET << "ABC" << QString() << "ABC";
}

// GIVEN a family as the font source lists it WHEN its row is drawn THEN the sample is the
// glyphs of the face that the family's files hold for it, as Qt draws that file alone.
void tst_FontListDelegate::sampleIsDrawnFromTheFamilysFace()
{
    QFETCH(QString, family);
    QFETCH(quint8, charset);
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(QString, reference);
    ListFixture fixture({{family, charset}});
    fixture.delegate->setSample(text, false);
    const QImage sample = fixture.drawRow(0, false).copy(kSampleColumn);
    const QRgb base = fixture.colour(QPalette::Base).rgba();
    if (file.isEmpty()) {
        // The strike is compared exactly, with one square for each character of the text. The
        // outline faces below go through differenceFrom, which reports a match as an empty string.
        QCOMPARE(sample, bitmapStrike(fixture, int(text.size())));
        return;
    }
    const QString difference =
        SampleReference::differenceFrom(referenceSample(fixture, file, reference), sample, base);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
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
    const QList<QRect> glyphs =
        SampleReference::inkRuns(sample, fixture.colour(QPalette::Base).rgba());
    // One character must leave exactly one run of ink; two would mean that something else was
    // drawn beside the glyph.
    QCOMPARE(glyphs.size(), 1);
    const QRect box = glyphs.first();
    // A least size rules out a stray dot or line, whose centre would say nothing about a box being
    // hollow or solid.
    QVERIFY(box.width() >= 5 && box.height() >= 7);
    // The centre tells the two apart: inside a hollow box it is the light background, above 128,
    // and inside a solid glyph the dark text colour. This relies on a palette with dark text on a
    // light base.
    QCOMPARE(qGray(sample.pixel(box.center())) > 128, hollow);
}

// A file that cannot be opened (cut, replaced, not a font) leaves its row's sample empty,
// never drawn by another face; the name is still there.
void tst_FontListDelegate::unreadableFaceLeavesTheSampleEmpty()
{
    ListFixture fixture(
        {{QStringLiteral("Kalmoria Gone"), ANSI_CHARSET},
         {QStringLiteral("Kalmoria Missing"), ANSI_CHARSET}},
        {familyDrawnFrom(QStringLiteral("Kalmoria Gone"), kFonts + "kalmoria-broken.ttf"),
         familyDrawnFrom(QStringLiteral("Kalmoria Missing"), kFonts + "missing.ttf")});
    for (const int row : {0, 1}) {
        const QImage drawn = fixture.drawRow(row, false);
        // Any ink here would mean that some other face had stepped in for the one that could not
        // be opened.
        QVERIFY(isBlank(drawn.copy(kSampleColumn), fixture.colour(QPalette::Base)));
        QVERIFY(!isBlank(drawn.copy(kNameColumn), fixture.colour(QPalette::Base)));
    }
}

void tst_FontListDelegate::ampersandUnderlinesTheNextCharacter_data()
{
    QTest::addColumn<bool>("inName");
    QTest::addColumn<QString>("family");
    QTest::addColumn<quint8>("charset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    // Index into `plain` of the character to be underlined, or -1 for none: "K&almoria" shows
    // "Kalmoria" with the "a" at index 1 underlined.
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
    // The doubled ampersand stands for a single one, which is then shifted like any other
    // character: 0x26 becomes U+F026.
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
    const QImage drawn = fixture.drawRow(0, false).copy(column);
    const QString file = charset == SYMBOL_CHARSET ? kAppFonts + "kalmoria-private-symbol.ttf"
                                                   : kFonts + "kalmoria-mincho.ttf";
    // The name's reference is drawn without TextShowMnemonic because `plain` is already the
    // finished text. With the flag, "K&M" would lose its ampersand and underline the "M".
    const QImage reference =
        inName ? drawnAlone(fixture, plain, column, kLineFlags & ~Qt::TextShowMnemonic)
               : referenceSample(fixture, file, plain);

    // Grows into the smallest rectangle around the pixels that differ. It starts empty and stays
    // so if the images are equal.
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
    // Measures how far a text reaches in the font that drew it: the list font for a name, or the
    // sample's file at the list's pixel size, where the glyph advances are summed.
    const auto advance = [&](const QString& part) {
        if (inName) {
            return QFontMetricsF(fixture.list->font()).horizontalAdvance(part);
        }
        const QRawFont font(file, kPixelSize);
        qreal width = 0;
        for (const QPointF& step : font.advancesForGlyphIndexes(font.glyphIndexesForString(part))) {
            width += step.x();
        }
        return width;
    };
    // The character lies between the width of the text before it and the width including it: for
    // index 1 of "Kalmoria", between the ends of "K" and "Ka".
    const qreal left = advance(plain.left(underlined));
    const qreal right = advance(plain.left(underlined + 1));
    QVERIFY2(changed.isValid(), "no underline");
    // Leaves room for rounding to whole pixels: a character from 7.2 to 13.6 allows changes from x
    // 6 to x 14. A line under a neighbouring character would reach outside that.
    QVERIFY2(changed.left() >= std::floor(left) - 1 && changed.right() <= std::ceil(right),
             qPrintable(QStringLiteral("changes at x %1..%2, character at %3..%4")
                            .arg(changed.left())
                            .arg(changed.right())
                            .arg(left)
                            .arg(right)));
    // An underline is one or two pixels high. A taller change would mean that the glyphs
    // themselves had moved or altered.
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
    // With the family's name as the sample, an empty sample text must not blank the column.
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
    // The name column must look the same in all cases, whatever the sample settings are.
    QCOMPARE(row.copy(kNameColumn), drawnAlone(fixture, family, kNameColumn));
    const QImage drawnSample = row.copy(kSampleColumn);
    if (sample.isEmpty()) {
        QVERIFY(isBlank(drawnSample, fixture.colour(QPalette::Base)));
        return;
    }
    const QString difference = SampleReference::differenceFrom(
        referenceSample(fixture, kFonts + "kalmoria-mincho.ttf", sample), drawnSample,
        fixture.colour(QPalette::Base).rgba());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The same glyphs drawn upright and by the "@" face: the full-width "Ａ" turned a quarter,
// the half-width "A" as it is. Counter-clockwise, each turned glyph's advance starts at the
// bottom, so the bar on the left of "Ａ" ends level with the bottom of the missing-glyph box
// beside it.
void tst_FontListDelegate::verticalFaceTurnsFullWidthCharacters()
{
    // Two rows of one family: row 0 draws it upright, row 1 through its "@" name. Both share the
    // sample text, so each setSample below changes the two together.
    ListFixture fixture({{QStringLiteral("Kalmoria Case"), ANSI_CHARSET},
                         {QStringLiteral("@Kalmoria Case"), SHIFTJIS_CHARSET}});
    const QRgb base = fixture.colour(QPalette::Base).rgba();
    const auto inkOfRow = [&](int row) {
        return SampleReference::inkShape(fixture.drawRow(row, false).copy(kSampleColumn), base);
    };
    fixture.delegate->setSample(QStringLiteral("Ａ"), false);
    const QImage upright = inkOfRow(0);
    // Ensures that the glyph is clearly taller than wide; a nearly square one would look much the
    // same after a quarter turn, and the next check would prove little.
    QVERIFY(upright.height() > 2 * upright.width());
    // With y growing downwards Qt turns clockwise for positive angles, so -90 is the
    // counter-clockwise quarter turn.
    QCOMPARE(inkOfRow(1), upright.transformed(QTransform().rotate(-90)));
    fixture.delegate->setSample(QStringLiteral("A"), false);
    QCOMPARE(inkOfRow(1), inkOfRow(0));

    fixture.delegate->setSample(QStringLiteral("Ａあ"), false);
    const QList<QRect> glyphs =
        SampleReference::inkRuns(fixture.drawRow(1, false).copy(kSampleColumn), base);
    QCOMPARE(glyphs.size(), 2);
    const QRect bar = glyphs[0];
    const QRect box = glyphs[1];
    // Turned, the upright stroke lies flat, so it must now be more than twice as wide as it is
    // high.
    QVERIFY(bar.width() > 2 * bar.height());
    QVERIFY(qAbs(bar.bottom() - box.bottom()) <= 1); // antialiased edges
    // y grows downwards, so a larger top means lower: the bar starts well below the top of the box
    // and lies along its foot.
    QVERIFY(bar.top() > box.top() + 2);
}

// Under a scale factor of 2 the sample is drawn at 26 pixels into the device's pixels, as
// crisp as a 26-pixel line, not a 13-pixel one enlarged.
void tst_FontListDelegate::sampleIsDrawnAtTheDevicePixelRatio()
{
    ListFixture fixture({{kMincho, SHIFTJIS_CHARSET}});
    fixture.delegate->setSample(QStringLiteral("Ab あ"), false);
    QImage row(QSize(kImageWidth, kRowHeight) * 2, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in logical units, so drawRow gets the usual row
    // rectangle and still fills an image with twice the pixels each way.
    row.setDevicePixelRatio(2);
    QPainter painter(&row);
    fixture.delegate->drawRow(painter, *fixture.list, 0, QRect(0, 0, kImageWidth, kRowHeight),
                              false);
    painter.end();
    // Back to 1 so that the strip cut out below is a plain image in device pixels, like the
    // reference line it is compared with.
    row.setDevicePixelRatio(1);
    // The sample column in device pixels: x 120 and width 100 become x 240 and width 200.
    const QRect deviceColumn(kSampleColumn.topLeft() * 2, kSampleColumn.size() * 2);
    const QString difference = SampleReference::differenceFrom(
        SampleReference::line(kFonts + "kalmoria-mincho.ttf", QStringLiteral("Ab あ"),
                              2 * kPixelSize, deviceColumn.size(),
                              fixture.colour(QPalette::Text).rgba(),
                              fixture.colour(QPalette::Base).rgba()),
        row.copy(deviceColumn), fixture.colour(QPalette::Base).rgba());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_FontListDelegate::textsStayInsideTheirRow_data()
{
    QTest::addColumn<QString>("name");
    // The marks stack on a single letter, so the text is far taller than a row and would spill
    // over the neighbours if it were not cut.
    QTest::newRow("300 combining marks on one letter")
        << QStringLiteral("A") + QString(300, QChar(0x0301));
    QTest::newRow("control characters")
        << QStringLiteral("Kalmoria &Amp|Bar\tTab\x01\x1f\n\r\x0b\x0c\u2028\u2029End");
}

// GIVEN a row between two others whose family name is hostile, drawn as its own sample too,
// WHEN the list paints THEN the rows above and below look exactly as they do beside a row
// with a plain name: every name and sample is cut at the edges of its cell.
void tst_FontListDelegate::textsStayInsideTheirRow()
{
    QFETCH(QString, name);
    // Paints a three-row list with `middle` between two fixed families and returns just the outer
    // rows. The middle row is left out since it is meant to differ between the two calls.
    const auto neighbours = [&name](const QString& middle) {
        ListFixture fixture({{QStringLiteral("Kalmoria Western"), ANSI_CHARSET},
                             {middle, ANSI_CHARSET},
                             {QStringLiteral("Kalmoria Greek"), ANSI_CHARSET}},
                            {familyDrawnFrom(name, kFonts + "kalmoria-mincho.ttf")});
        fixture.panel->setSample(QString(), true);
        if (!fixture.showActive()) {
            // A null image tells the caller that the window never became active. It is checked
            // before the comparison, because two null images would be equal and pass.
            return QImage();
        }
        const QImage list = fixture.list->viewport()->grab().toImage();
        QImage rows(list.width(), 2 * kRowHeight, list.format());
        QPainter painter(&rows);
        painter.drawImage(QPoint(0, 0), list.copy(0, 0, list.width(), kRowHeight));
        // The third row is taken from y 2 * kRowHeight and placed directly under the first.
        painter.drawImage(QPoint(0, kRowHeight),
                          list.copy(0, 2 * kRowHeight, list.width(), kRowHeight));
        return rows;
    };
    const QImage beside = neighbours(name);
    QVERIFY(!beside.isNull());
    QCOMPARE(beside, neighbours(QStringLiteral("Kalmoria Plain")));
}

void tst_FontListDelegate::facesAreOpenedOncePerFamily()
{
    ListFixture fixture({{kMincho, SHIFTJIS_CHARSET},
                         {QStringLiteral("@") + kMincho, SHIFTJIS_CHARSET},
                         {QStringLiteral("Kalmoria Western"), ANSI_CHARSET},
                         {QStringLiteral("Kalmoria Symbol"), SYMBOL_CHARSET}});
    QVERIFY(fixture.showActive());
    const SampleRenderer& renderer = fixture.delegate->sampleRenderer();
    // The grab paints the visible rows at once, so the count below is read after their samples
    // have been needed.
    fixture.list->viewport()->grab();
    // A family and its "@" face draw with one face.
    QCOMPARE(renderer.facesOpened(), 3);
    // Selected, a row is drawn anew in other colours, from the face already open.
    fixture.list->selectionModel()->setCurrentIndex(fixture.rows.index(2),
                                                    QItemSelectionModel::ClearAndSelect);
    fixture.list->viewport()->grab();
    fixture.list->viewport()->repaint();
    QCOMPARE(renderer.facesOpened(), 3);
}

// Selected, a row shows the line it showed in the highlighted text's pen, though its face has
// been closed since: no face is opened, and the row looks as if drawn selected from the start.
void tst_FontListDelegate::selectedRowIsItsLineInTheHighlightsPen()
{
    const Families families{{kMincho, SHIFTJIS_CHARSET},
                            {QStringLiteral("Kalmoria Western"), ANSI_CHARSET},
                            {QStringLiteral("Kalmoria Greek"), ANSI_CHARSET},
                            {QStringLiteral("Kalmoria Heavy"), ANSI_CHARSET}};
    ListFixture fixture(families);
    // Row 0 is drawn first and three other families follow, so its face is the one used longest
    // ago when the row is asked for again.
    for (int row = 0; row < families.size(); ++row) {
        fixture.drawRow(row, false);
    }
    // The count is taken after all rows have been drawn once, so any increase must come from
    // drawing row 0 selected.
    const int opened = fixture.delegate->sampleRenderer().facesOpened();
    const QImage selected = fixture.drawRow(0, true);
    QCOMPARE(fixture.delegate->sampleRenderer().facesOpened(), opened);
    // A second fixture has drawn nothing yet, so its row is made selected from the start and
    // serves as the reference.
    ListFixture fresh(families);
    QCOMPARE(selected, fresh.drawRow(0, true));
}

// Scrolled a page, the list draws the next page's samples on a thread of its own; scrolled
// there, it shows them without opening a face, and they look as if drawn there and then.
void tst_FontListDelegate::rowsAheadAreDrawnBeforeTheyShow()
{
    // Visits the given scroll positions in turn. repaint paints at once, whereas update would let
    // several positions merge into one paint and skip the rows in between.
    const auto pageAt = [](ListFixture& fixture, const QList<int>& values) {
        for (const int value : values) {
            fixture.list->verticalScrollBar()->setValue(value);
            fixture.list->viewport()->repaint();
        }
        return fixture.list->viewport()->grab().toImage();
    };

    const std::unique_ptr<ListFixture> aheadList = longList();
    ListFixture& ahead = *aheadList;
    QVERIFY(ahead.showActive());
    const int page = ahead.list->verticalScrollBar()->pageStep();
    // setValue stops at the maximum, so the list must be long enough for 2 * page to be a real
    // position with rows still below it.
    QVERIFY(page > 0 && 3 * page < ahead.list->verticalScrollBar()->maximum());
    QSignalSpy drawnAhead(ahead.delegate->findChild<SampleRenderThread*>(),
                          &SampleRenderThread::rendered);
    // Emits nothing until it returns; then the loop takes in the thread's signals and ends when a
    // full second passes without one, which is taken to mean that the drawing ahead is done.
    pageAt(ahead, {page});
    while (drawnAhead.wait(1000)) {
    }
    // The scroll bar counts in rows here, so this asks for at least one finished line for each row
    // of a page.
    QVERIFY(drawnAhead.count() >= page);
    const int opened = ahead.delegate->sampleRenderer().facesOpened();
    const QImage shown = pageAt(ahead, {2 * page});
    // An unchanged count shows that the page just scrolled to was shown from lines already drawn.
    QCOMPARE(ahead.delegate->sampleRenderer().facesOpened(), opened);

    const std::unique_ptr<ListFixture> atOnceList = longList();
    ListFixture& atOnce = *atOnceList;
    QVERIFY(atOnce.showActive());
    // This list jumps straight to the same position without stopping at the page before it, and
    // the two pictures must still be equal.
    QCOMPARE(pageAt(atOnce, {2 * page}), shown);
}

// Shown for the first time, the list draws ahead the page below and the last page: neither
// PageDown nor End then opens a face while the user waits.
void tst_FontListDelegate::pagesOneKeyAwayAreDrawnOnceTheListShows()
{
    const std::unique_ptr<ListFixture> list = longList();
    ListFixture& fixture = *list;
    // The spy is set up before the window shows, because showing is what starts the drawing ahead
    // and earlier signals would be missed.
    QSignalSpy drawnAhead(fixture.delegate->findChild<SampleRenderThread*>(),
                          &SampleRenderThread::rendered);
    QVERIFY(fixture.showActive());
    while (drawnAhead.wait(1000)) {
    }
    // Two pages of lines: the one below the first and the last one.
    QVERIFY(drawnAhead.count() >= 2 * fixture.list->verticalScrollBar()->pageStep());
    const int opened = fixture.delegate->sampleRenderer().facesOpened();
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_End}) {
        // Home puts the list back on its first row, so PageDown and End each start from the place
        // where the drawing ahead began.
        QTest::keyClick(fixture.list, Qt::Key_Home);
        QTest::keyClick(fixture.list, key);
        // Paints before the count is read; otherwise a face opened by a later paint would go
        // unnoticed.
        fixture.list->viewport()->repaint();
        QCOMPARE(fixture.delegate->sampleRenderer().facesOpened(), opened);
    }
}

KALMORIA_TEST_MAIN(tst_FontListDelegate)
#include "tst_FontListDelegate.moc"
