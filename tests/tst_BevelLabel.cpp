/*
 * Renders BevelLabel widgets into images and checks single pixels, the bounds of the drawn
 * caption, or whole images against a second label. Most tests start from one of the two set-up
 * functions, which install a palette of known colours, and then change the property under test.
 * The blank colour of that palette is what the measuring helper takes as background, so a test
 * that swaps the palette compares fixed pixels instead. The size tests render nothing and read the
 * widget's geometry.
 */
#include "BevelLabel.h"
#include "FontsTestMain.h"

#include <QImage>
#include <QTest>

#include <climits>

namespace {

// These four must stay different from one another: the tests tell frame, caption and background
// apart by exact colour.
const QColor face(0xC0, 0xC0, 0xC0);
const QColor highlight(0xFF, 0xFF, 0xFF);
const QColor shadow(0x80, 0x80, 0x80);
const QColor ink(0x00, 0x00, 0x00);

// Distinct disabled colours, so that a label drawn with them would show.
QPalette testPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Light, highlight);
    palette.setColor(QPalette::Dark, shadow);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Disabled, QPalette::Window, Qt::darkCyan);
    palette.setColor(QPalette::Disabled, QPalette::Light, Qt::yellow);
    palette.setColor(QPalette::Disabled, QPalette::Dark, Qt::darkGreen);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::red);
    return palette;
}

// Label1 of the font panel: a 197 by 24 strip, caption left and vertically centred.
void setUpLabel1(BevelLabel& label)
{
    label.setPalette(testPalette());
    QFont font = label.font();
    // A size in pixels keeps the caption's height independent of the screen's resolution.
    font.setPixelSize(12);
    label.setFont(font);
    label.setText(QStringLiteral("フォント"));
    label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label.setBevelOuter(BevelLabel::Raised);
    label.setBevelInner(BevelLabel::NoBevel);
    label.setBevelWidth(1);
    label.resize(197, 24);
}

// A label with no bevels and its caption at the top left, for comparing captions.
void setUpPlainLabel(BevelLabel& label, const QString& caption)
{
    // This already removes the inner bevel, so only the outer one is left to clear. The calls
    // after it override what it set and must stay after it.
    setUpLabel1(label);
    label.setBevelOuter(BevelLabel::NoBevel);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setText(caption);
    label.resize(120, 30);
}

// Draws the widget without showing it. The image is filled first, so a pixel the widget leaves
// unpainted keeps the colour of `underneath`.
QImage rendered(QWidget& widget, const QColor& underneath = Qt::magenta)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(underneath);
    widget.render(&image);
    return image;
}

// Returns the smallest rectangle around the pixels that are not exactly the face colour, so
// blended glyph edges and bevel lines count too. Pixels at (3, 4) and (7, 9) give a rectangle at
// (3, 4), 5 wide and 6 high. An area with no such pixel gives a null rectangle, which callers
// detect with isValid().
QRect inkBounds(const QImage& image, const QRect& area)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != face) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

QColor colourOf(QChar code)
{
    if (code == u'L') {
        return highlight;
    }
    return code == u'D' ? shadow : face;
}

// Reads `profile` (L light, D dark, B face) from an edge inwards, one pixel per letter.
void checkProfile(const QImage& image, QPoint edge, QPoint inward, const QString& profile)
{
    // For the bottom of a strip 24 high, "DB" wants shadow at row 23 and face at row 22. A failed
    // QVERIFY2 leaves only this function, so the caller still goes on to the next edge.
    for (int i = 0; i < profile.size(); ++i) {
        const QPoint at = edge + i * inward;
        QVERIFY2(image.pixelColor(at) == colourOf(profile[i]),
                 qPrintable(QStringLiteral("pixel (%1, %2) of profile %3")
                                .arg(at.x())
                                .arg(at.y())
                                .arg(profile)));
    }
}

} // namespace

class tst_BevelLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void frames_data();
    void frames();
    void disabledLooksTheSame();
    void lightEdgeShowsOnADarkWindow();
    void translucentLeavesWhatIsUnderneath();
    void widestBevelFillsTheStrip();
    void ampersand_data();
    void ampersand();
    void doubledAmpersandDrawsOne();
    void captionIsVerticallyCentred_data();
    void captionIsVerticallyCentred();
    void captionAtBottomStaysOffTheFrame();
    void autoSizeGrowth_data();
    void autoSizeGrowth();
    void autoSizeOffKeepsSize();
    void emptyCaptionKeepsLineHeight();
};

// A new label has its bevel on the inside and none outside, the reverse of Label1, which is why
// setUpLabel1() sets both.
void tst_BevelLabel::defaults()
{
    BevelLabel label;
    QCOMPARE(label.bevelOuter(), BevelLabel::NoBevel);
    QCOMPARE(label.bevelInner(), BevelLabel::Raised);
    QCOMPARE(label.bevelWidth(), 1u);
    QVERIFY(!label.autoSize());
}

void tst_BevelLabel::frames_data()
{
    QTest::addColumn<BevelLabel::BevelCut>("outer");
    QTest::addColumn<BevelLabel::BevelCut>("inner");
    QTest::addColumn<quint32>("width");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("right");
    QTest::newRow("Label1: outer raised") << BevelLabel::Raised << BevelLabel::NoBevel << 1u << "LB"
                                          << "LB"
                                          << "DB"
                                          << "DB";
    QTest::newRow("outer lowered") << BevelLabel::Lowered << BevelLabel::NoBevel << 1u << "DB"
                                   << "DB"
                                   << "LB"
                                   << "LB";
    QTest::newRow("inner raised, as constructed")
        << BevelLabel::NoBevel << BevelLabel::Raised << 1u << "LB"
        << "LB"
        << "DB"
        << "DB";
    // A raised or lowered outer bevel is followed by a face-coloured gap as wide as the bevel: two
    // pixels of line, then two of gap.
    QTest::newRow("two pixels wide") << BevelLabel::Raised << BevelLabel::NoBevel << 2u << "LLBB"
                                     << "LLBB"
                                     << "DDBB"
                                     << "DDBB";
    QTest::newRow("raised outside, lowered inside")
        << BevelLabel::Raised << BevelLabel::Lowered << 1u << "LBDB"
        << "LBDB"
        << "DBLB"
        << "DBLB";
    // An outer Space draws no line and adds no gap of its own. It only moves the inner bevel in by
    // one width, so the light line is at depth 1, not 2.
    QTest::newRow("space outside, raised inside")
        << BevelLabel::Space << BevelLabel::Raised << 1u << "BLB"
        << "BLB"
        << "BDB"
        << "BDB";
    // The longest profile, depths 0 to 7: outer line, gap, inner line and gap, two pixels each.
    QTest::newRow("both two pixels wide")
        << BevelLabel::Lowered << BevelLabel::Raised << 2u << "DDBBLLBB"
        << "DDBBLLBB"
        << "LLBBDDBB"
        << "LLBBDDBB";
}

void tst_BevelLabel::frames()
{
    QFETCH(BevelLabel::BevelCut, outer);
    QFETCH(BevelLabel::BevelCut, inner);
    QFETCH(quint32, width);
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(QString, bottom);
    QFETCH(QString, right);
    BevelLabel label;
    setUpLabel1(label);
    label.setBevelOuter(outer);
    label.setBevelInner(inner);
    label.setBevelWidth(width);

    const QImage image = rendered(label);
    // Probing the middle of each side, at column 98 and row 12 for this strip, keeps clear of the
    // corners, where light and dark edges meet.
    const int midX = image.width() / 2;
    const int midY = image.height() / 2;
    checkProfile(image, {midX, 0}, {0, 1}, top);
    checkProfile(image, {0, midY}, {1, 0}, left);
    checkProfile(image, {midX, image.height() - 1}, {0, -1}, bottom);
    checkProfile(image, {image.width() - 1, midY}, {-1, 0}, right);
}

void tst_BevelLabel::disabledLooksTheSame()
{
    BevelLabel label;
    setUpLabel1(label);
    // With the outer bevel raised and the inner one lowered, the frame uses light and dark on
    // every side, so a disabled colour in either role would change the image.
    label.setBevelInner(BevelLabel::Lowered);
    const QImage enabled = rendered(label);
    label.setEnabled(false);
    QCOMPARE(rendered(label), enabled);
}

void tst_BevelLabel::lightEdgeShowsOnADarkWindow()
{
    // GIVEN the palette Qt derives from a dark window colour, whose light shade (#4B4B4B) stays
    // near the face WHEN Label1 is drawn THEN its light edge is halfway to the white text, and
    // its shadow keeps the palette's dark shade.
    BevelLabel label;
    setUpLabel1(label);
    // This must follow setUpLabel1(), which installs the test palette.
    label.setPalette(QPalette(QColor(0x32, 0x32, 0x32)));
    const QImage image = rendered(label);
    // Halfway per channel: (0x4B + 0xFF) / 2 = (75 + 255) / 2 = 165 = 0xA5.
    QCOMPARE(image.pixelColor(image.width() / 2, 0), QColor(0xA5, 0xA5, 0xA5));
    QCOMPARE(image.pixelColor(0, image.height() / 2), QColor(0xA5, 0xA5, 0xA5));
    // The dark shade is half the window colour: 0x32 / 2 = 0x19.
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 1), QColor(0x19, 0x19, 0x19));
}

void tst_BevelLabel::translucentLeavesWhatIsUnderneath()
{
    BevelLabel label;
    setUpLabel1(label);
    label.setAttribute(Qt::WA_TranslucentBackground);
    const QImage image = rendered(label, Qt::magenta);
    // The frame is still painted on a translucent label; only the background fill is left out, so
    // the centre keeps the colour the image was filled with.
    QCOMPARE(image.pixelColor(0, 0), highlight);
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::magenta));
}

void tst_BevelLabel::widestBevelFillsTheStrip()
{
    // GIVEN a bevel wider than the strip WHEN it is drawn THEN its rings cover the strip,
    // top-left light and bottom-right dark, and drawing ends.
    BevelLabel label;
    setUpLabel1(label);
    // The largest unsigned value becomes -1 when converted to int and wraps when doubled, so this
    // row also covers the arithmetic on the width.
    label.setBevelWidth(UINT_MAX);
    const QImage image = rendered(label);
    QCOMPARE(image.pixelColor(0, 0), highlight);
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), shadow);
    // A centre in the face colour would mean that the rings stopped short of the middle.
    QVERIFY(image.pixelColor(image.width() / 2, image.height() / 2) != face);
}

void tst_BevelLabel::ampersand_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("underlined");
    QTest::newRow("leading mnemonic") << "&AB"
                                      << "AB" << true;
    QTest::newRow("inner mnemonic") << "A&B"
                                    << "AB" << true;
    // No letter follows the ampersand, so it is neither drawn nor turned into an underline.
    QTest::newRow("trailing ampersand") << "AB&"
                                        << "AB" << false;
}

void tst_BevelLabel::ampersand()
{
    // GIVEN a caption with one "&" WHEN drawn THEN the letters sit as without it, and the
    // letter after it, if any, is underlined below them.
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(bool, underlined);
    BevelLabel label;
    setUpPlainLabel(label, caption);
    BevelLabel reference;
    setUpPlainLabel(reference, shown);

    const QImage image = rendered(label);
    const QImage expected = rendered(reference);
    // Measured on the reference, which has no underline, so the bottom of this rectangle is the
    // last row of the letters themselves.
    const QRect letters = inkBounds(expected, expected.rect());
    QVERIFY(letters.isValid());
    const QRect above(0, 0, image.width(), letters.bottom() + 1);
    QCOMPARE(image.copy(above), expected.copy(above));
    // The two areas share no row and cover the image. If the letters end at row 12 of 30, `above`
    // holds rows 0 to 12 and `below` the 17 rows from 13 on, where only an underline can leave
    // ink.
    const QRect below(0, letters.bottom() + 1, image.width(),
                      image.height() - letters.bottom() - 1);
    QCOMPARE(inkBounds(image, below).isValid(), underlined);
}

void tst_BevelLabel::doubledAmpersandDrawsOne()
{
    BevelLabel label;
    setUpPlainLabel(label, QStringLiteral("A&&B"));
    BevelLabel reference;
    setUpPlainLabel(reference, QStringLiteral("AB"));

    const QImage image = rendered(label);
    const QImage expected = rendered(reference);
    // The reference has no ampersand at all, so the difference in width should be one ampersand's
    // advance. Drawing none would give about 0 and drawing both about twice that. One pixel is
    // allowed because ink bounds and advances don't round alike.
    const int extra =
        inkBounds(image, image.rect()).width() - inkBounds(expected, expected.rect()).width();
    QVERIFY2(qAbs(extra - label.fontMetrics().horizontalAdvance(u'&')) <= 1,
             qPrintable(QString::number(extra)));
}

void tst_BevelLabel::captionIsVerticallyCentred_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("Label1, 24 high") << 24;
    QTest::newRow("odd height") << 31;
    QTest::newRow("tall strip") << 60;
}

void tst_BevelLabel::captionIsVerticallyCentred()
{
    QFETCH(int, height);
    BevelLabel label;
    setUpLabel1(label);
    label.resize(label.width(), height);

    const QImage image = rendered(label);
    // Leaving out two pixels on each side drops the one-pixel bevel and the gap inside it, which
    // would otherwise count as caption ink.
    const QRect caption = inkBounds(image, image.rect().adjusted(2, 2, -2, -2));
    QVERIFY(caption.isValid());
    const int above = caption.top();
    // Counts the rows under the ink, as top() counts those over it. In a strip 24 high, ink on
    // rows 6 to 17 leaves 6 above and 24 - 1 - 17 = 6 below.
    const int below = image.height() - 1 - caption.bottom();
    QVERIFY2(qAbs(above - below) <= 2,
             qPrintable(QStringLiteral("%1 above, %2 below").arg(above).arg(below)));
}

void tst_BevelLabel::captionAtBottomStaysOffTheFrame()
{
    // GIVEN a bottom layout WHEN drawn THEN the bottom frame and the gap above it stay clear
    // of the caption, which sits just above them.
    BevelLabel label;
    setUpLabel1(label);
    label.setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    const QImage image = rendered(label);
    const int bottom = image.height() - 1;
    // The loop includes column 0, so the bottom left corner must belong to the dark edge, not to
    // the light left one.
    for (int x = 0; x < image.width(); ++x) {
        QCOMPARE(image.pixelColor(x, bottom), shadow);
    }
    // The first and last columns are skipped because the side edges of the frame run through this
    // row.
    QVERIFY(!inkBounds(image, QRect(1, bottom - 1, image.width() - 2, 1)).isValid());
    const QRect caption = inkBounds(image, image.rect().adjusted(2, 2, -2, -2));
    QVERIFY(caption.isValid());
    // With the bottom at row 23, the search area ends at row 21, so the caption's last ink row
    // must be between 19 and 21.
    QVERIFY(caption.bottom() >= bottom - 4);
}

void tst_BevelLabel::autoSizeGrowth_data()
{
    QTest::addColumn<BevelLabel::BevelCut>("outer");
    QTest::addColumn<BevelLabel::BevelCut>("inner");
    QTest::addColumn<quint32>("width");
    QTest::addColumn<int>("growth");
    // Growth over the bare caption: the insets before the caption, then W for an outer
    // bevel and 2·W for an inner one.
    QTest::newRow("no bevels") << BevelLabel::NoBevel << BevelLabel::NoBevel << 1u << 0;
    // Line and gap put the caption 2 pixels in, and the outer bevel adds 1 more: 3.
    QTest::newRow("outer raised") << BevelLabel::Raised << BevelLabel::NoBevel << 1u << 3;
    QTest::newRow("outer lowered, 2 wide") << BevelLabel::Lowered << BevelLabel::NoBevel << 2u << 6;
    // Space has no gap, so the inset is 2 rather than 4, and the bevel's width adds 2: 4.
    QTest::newRow("outer space, 2 wide") << BevelLabel::Space << BevelLabel::NoBevel << 2u << 4;
    QTest::newRow("inner raised") << BevelLabel::NoBevel << BevelLabel::Raised << 1u << 4;
    // The insets are 2 + 2, then 1 for the outer bevel and 2 for the inner one: 7.
    QTest::newRow("both raised") << BevelLabel::Raised << BevelLabel::Raised << 1u << 7;
}

void tst_BevelLabel::autoSizeGrowth()
{
    QFETCH(BevelLabel::BevelCut, outer);
    QFETCH(BevelLabel::BevelCut, inner);
    QFETCH(quint32, width);
    QFETCH(int, growth);
    BevelLabel bare;
    setUpLabel1(bare);
    bare.setBevelOuter(BevelLabel::NoBevel);
    bare.setAutoSize(true);
    BevelLabel label;
    setUpLabel1(label);
    // Turned on before the bevels change, so each setter has to resize the label itself. No layout
    // or event loop does it here.
    label.setAutoSize(true);
    label.setBevelOuter(outer);
    label.setBevelInner(inner);
    label.setBevelWidth(width);

    // Comparing with a bare label of the same font and caption cancels the text's own size, which
    // depends on the font.
    QCOMPARE(label.size(), bare.size() + QSize(growth, growth));
    QCOMPARE(label.sizeHint(), label.size());
}

void tst_BevelLabel::autoSizeOffKeepsSize()
{
    BevelLabel label;
    setUpLabel1(label);
    label.setBevelInner(BevelLabel::Raised);
    label.setBevelWidth(5);
    QCOMPARE(label.size(), QSize(197, 24));
}

void tst_BevelLabel::emptyCaptionKeepsLineHeight()
{
    BevelLabel empty;
    setUpPlainLabel(empty, QString());
    empty.setAutoSize(true);
    BevelLabel letters;
    setUpPlainLabel(letters, QStringLiteral("AB"));
    letters.setAutoSize(true);
    QVERIFY(empty.height() > 0);
    // The height must come from the font's line, not from the glyphs drawn; otherwise clearing a
    // caption would collapse the label.
    QCOMPARE(empty.height(), letters.height());
}

KALMORIA_TEST_MAIN(tst_BevelLabel)
#include "tst_BevelLabel.moc"
