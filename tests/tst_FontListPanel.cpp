#include "FontListPanel.h"
#include "FontsTestMain.h"
#include "Sharpness.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <cstdlib>

// The title strip as the user sees it, in the widest Japanese interface font Debian has.
namespace {

// A pixel is ink when its grey level is this far from the strip's face, as the screen tests
// count it.
constexpr int InkContrast = 48;

struct Pixels
{
    QImage image;
    qreal ratio;
};

Pixels pixelsOf(QWidget* widget)
{
    const QPixmap pixmap = widget->grab();
    return {pixmap.toImage().convertToFormat(QImage::Format_RGB32), pixmap.devicePixelRatio()};
}

QRect onDevice(const QRect& logical, qreal ratio)
{
    return {qRound(logical.x() * ratio), qRound(logical.y() * ratio),
            qRound(logical.width() * ratio), qRound(logical.height() * ratio)};
}

QRect placeIn(const QWidget* panel, const QWidget* control)
{
    return {control->mapTo(panel, QPoint(0, 0)), control->size()};
}

bool isInk(QRgb pixel, QRgb face)
{
    return std::abs(qGray(pixel) - qGray(face)) >= InkContrast;
}

// The columns within `area` that hold ink, left to right.
QList<int> inkColumns(const QImage& image, const QRect& area, QRgb face)
{
    QList<int> columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (isInk(image.pixel(x, y), face)) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

// The first and last columns of a check box's indicator and of its caption, in its own
// pixels: the ink before its first blank column, and the rest.
struct BoxInk
{
    int indicatorLeft;
    int indicatorRight;
    int captionLeft;
    int captionRight;
};

BoxInk boxInk(const QImage& image, QRgb face)
{
    const QList<int> columns = inkColumns(image, image.rect(), face);
    int i = 1;
    while (i < columns.size() && columns[i] == columns[i - 1] + 1) {
        ++i;
    }
    return {columns.value(0, -1), columns.value(i - 1, -1), columns.value(i, -1),
            columns.value(columns.size() - 1, -1)};
}

struct Strip
{
    FontListPanel panel;
    QLabel* title = panel.findChild<QLabel*>(QStringLiteral("Label1"));
    QCheckBox* vertical = panel.findChild<QCheckBox*>(QStringLiteral("ShowRowFont"));
    QCheckBox* trueType = panel.findChild<QCheckBox*>(QStringLiteral("ShowTrueTypeOnly"));
    QToolButton* kind = panel.findChild<QToolButton*>(QStringLiteral("KindMenus"));

    // Shown at the width the window opens it at, then, when given, at other widths in turn,
    // as the splitter leaves it.
    void showAt(const QList<int>& widths = {})
    {
        panel.resize(panel.titleStripWidth(), 200);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        for (int width : widths) {
            panel.resize(width, 200);
        }
    }
};

} // namespace

class tst_FontListPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stripShowsItsControlsWhole_data();
    void stripShowsItsControlsWhole();
    void kindGlyphIsDrawnAtTheScreensScale();
    void checkBoxesShowOnADarkWindow();
};

void tst_FontListPanel::initTestCase()
{
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Noto Sans CJK JP"));
}

void tst_FontListPanel::stripShowsItsControlsWhole_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<bool>("captionShown");
    QTest::newRow("as the window opens it") << QList<int>{} << true;
    QTest::newRow("dragged narrower and back") << QList<int>{120, 0} << true;
    QTest::newRow("dragged wider") << QList<int>{400} << true;
    // Narrower than the strip needs in this font: the controls stay whole over the caption.
    QTest::newRow("dragged to the width it was drawn for")
        << QList<int>{120, FontListPanel::DesignWidth} << false;
}

// GIVEN the panel at a width (0: as the window opens it) WHEN drawn THEN each control shows
// as it draws alone, whole and with nothing over it; the kind button's glyph keeps clear of
// the strip's edge; a check box stands as far from the caption before it as from its own;
// and, where the panel is wide enough, so does the strip's caption, drawn whole.
void tst_FontListPanel::stripShowsItsControlsWhole()
{
    QFETCH(QList<int>, widths);
    QFETCH(bool, captionShown);
    Strip strip;
    const int opened = strip.panel.titleStripWidth();
    for (int& width : widths) {
        width = width ? width : opened;
    }
    strip.showAt(widths);
    const QRgb face = strip.panel.palette().color(QPalette::Window).rgb();
    const Pixels shown = pixelsOf(&strip.panel);
    const qreal ratio = shown.ratio;

    for (QWidget* control :
         std::initializer_list<QWidget*>{strip.vertical, strip.trueType, strip.kind}) {
        QVERIFY2(shown.image.copy(onDevice(placeIn(&strip.panel, control), ratio)) ==
                     pixelsOf(control).image,
                 qPrintable(control->objectName() + QStringLiteral(" is not drawn whole")));
    }

    int previousRight = -1; // the last caption's ink
    if (captionShown) {
        const Pixels title = pixelsOf(strip.title);
        const QRect inside = onDevice(strip.title->rect().adjusted(2, 2, -2, -2), ratio);
        const QList<int> columns = inkColumns(title.image, inside, face);
        QVERIFY(!columns.isEmpty());
        const QRect caption(QPoint(columns.first(), inside.top()),
                            QPoint(columns.last(), inside.bottom()));
        const QPoint at = onDevice(placeIn(&strip.panel, strip.title), ratio).topLeft();
        QVERIFY2(shown.image.copy(caption.translated(at)) == title.image.copy(caption),
                 "the strip's caption is covered");
        previousRight = at.x() + caption.right();
    }
    for (QCheckBox* box : {strip.vertical, strip.trueType}) {
        const BoxInk ink = boxInk(pixelsOf(box).image, face);
        QVERIFY(ink.captionLeft > ink.indicatorRight);
        const int left = onDevice(placeIn(&strip.panel, box), ratio).x();
        if (previousRight >= 0) {
            const int apart = left + ink.indicatorLeft - previousRight;
            const int ownApart = ink.captionLeft - ink.indicatorRight;
            QVERIFY2(apart >= ownApart,
                     qPrintable(QStringLiteral("%1 stands %2 pixels from the caption before it, "
                                               "%3 from its own")
                                    .arg(box->objectName())
                                    .arg(apart)
                                    .arg(ownApart)));
        }
        previousRight = left + ink.captionRight;
    }
    const QList<int> glyph =
        inkColumns(shown.image, onDevice(placeIn(&strip.panel, strip.kind), ratio), face);
    QVERIFY(!glyph.isEmpty());
    QVERIFY2(glyph.first() > previousRight + 1, "the kind glyph touches TrueType's caption");
    // The strip's own frame runs down its last column.
    const int stripEdge = qRound((strip.title->x() + strip.title->width() - 1) * ratio);
    QVERIFY2(glyph.last() < stripEdge - 1, "the kind glyph touches the panel's edge");
}

void tst_FontListPanel::kindGlyphIsDrawnAtTheScreensScale()
{
    // GIVEN the screen's scale WHEN the strip is drawn THEN the upright left side of the
    // glyph's dark square meets the strip's face within a device pixel.
    Strip strip;
    strip.showAt();
    const Pixels shown = pixelsOf(&strip.panel);
    QVERIFY(sharpLeftSide(shown.image, onDevice(placeIn(&strip.panel, strip.kind), shown.ratio),
                          QColor(0x00, 0x00, 0x80), strip.panel.palette().color(QPalette::Window)));
}

void tst_FontListPanel::checkBoxesShowOnADarkWindow()
{
    // GIVEN a dark desktop palette WHEN the strip is drawn THEN each unchecked box is framed
    // in ink against the strip, at the middle of each of its sides.
    Strip strip;
    strip.panel.setPalette(QPalette(QColor(0x32, 0x32, 0x32)));
    strip.showAt();
    const QRgb face = strip.panel.palette().color(QPalette::Window).rgb();
    const Pixels shown = pixelsOf(&strip.panel);
    for (QCheckBox* box : {strip.vertical, strip.trueType}) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.rect = box->rect();
        const QRect indicator =
            onDevice(box->style()
                         ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                         .translated(placeIn(&strip.panel, box).topLeft()),
                     shown.ratio);
        const QPoint middle = indicator.center();
        for (const QPoint& side :
             {QPoint(middle.x(), indicator.top()), QPoint(middle.x(), indicator.bottom()),
              QPoint(indicator.left(), middle.y()), QPoint(indicator.right(), middle.y())}) {
            QVERIFY2(isInk(shown.image.pixel(side), face),
                     qPrintable(QStringLiteral("%1's frame at (%2, %3)")
                                    .arg(box->objectName())
                                    .arg(side.x())
                                    .arg(side.y())));
        }
    }
}

KALMORIA_TEST_MAIN(tst_FontListPanel)
#include "tst_FontListPanel.moc"
