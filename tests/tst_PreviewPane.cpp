#include "FontsTestMain.h"
#include "MainWindowFixture.h"

#include "Charsets.h"
#include "Cp932.h"
#include "ErrorBoxes.h"
#include "FontListModel.h"
#include "PreviewEdit.h"
#include "SampleReference.h"
#include "SampleRenderer.h"
#include "TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

QByteArray withSize(int size)
{
    return "[Preview]\r\nPreviewSize=" + QByteArray::number(size) + "\r\n";
}

// The preview of `fixture`'s window, showing `text` in `face` (the "@" faces listed too).
QPlainTextEdit* previewShowing(const MainWindowFixture& fixture, const QString& face,
                               const QString& text)
{
    fixture.child<QCheckBox>("ShowRowFont")->click();
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    preview->setPlainText(text);
    if (!fixture.showAndActivate() || !fixture.selectAndWatchPreview(face)) {
        return nullptr;
    }
    return preview;
}

// The glyphs of `image` that lie on their side.
qsizetype lyingGlyphs(const QImage& image)
{
    const QList<QRect> glyphs = SampleReference::inkRuns(image);
    return std::count_if(glyphs.cbegin(), glyphs.cend(),
                         [](const QRect& glyph) { return glyph.width() > glyph.height(); });
}

// A bare preview, 200 by 60, showing `text` at 12 points in face `index` of the font file
// `path`, as a selected row hands it over.
void showFace(PreviewEdit& preview, const QString& path, int index, const QString& text)
{
    preview.setFrameShape(QFrame::NoFrame);
    preview.resize(200, 60);
    preview.setPlainText(text);
    preview.setPointSize(12);
    preview.setFace(QStringLiteral("Kalmoria"), ANSI_CHARSET,
                    ApplicationFonts::prepare(
                        SampleFace{FaceFile{QFile::encodeName(path), index, 0, 1}, {}}));
}

// What the screen showed of a window before each repaint Qt made of it.
class ShownFrames : public QObject
{
public:
    explicit ShownFrames(QWidget* window) : m_window(window) { window->installEventFilter(this); }

    QImage now() const { return m_window->screen()->grabWindow(m_window->winId()).toImage(); }

    QList<QImage> frames;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            frames.append(now());
        }
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

class tst_PreviewPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectionShowsFamilyAndCharset_data();
    void selectionShowsFamilyAndCharset();
    void arrowKeysSelect();
    void previewFollowsAHeldKey();
    void listShowsItsRowBeforeThePreviewFollows();
    void refreshLeavesPaneAlone();
    void previewDrawsInTheSelectedFamilyOnly();
    void previewDrawsEachFamilyAsBefore_data();
    void previewDrawsEachFamilyAsBefore();
    void previewKeepsItsCopyOfAChangedFile();
    void collectionFaceDrawnAsItsOwnFile_data();
    void collectionFaceDrawnAsItsOwnFile();
    void verticalFaceDrawnTurned_data();
    void verticalFaceDrawnTurned();
    void composedTextDrawnAtTheCaret_data();
    void composedTextDrawnAtTheCaret();
    void verticalLineEndDrawnInPlace_data();
    void verticalLineEndDrawnInPlace();
    void verticalFaceLeftForItsFamily();
    void wheelChangesSize_data();
    void wheelChangesSize();
    void storedSizeExtremes_data();
    void storedSizeExtremes();
    void wheelOverPreviewScrollsFocusedList();
    void focusedPreviewDoesNotScroll();
    void typingSearchInEmptyListRaisesIndexError();
    void pastedTextKeepsToCodePage();
};

void tst_PreviewPane::selectionShowsFamilyAndCharset_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("status");
    QTest::newRow("Japanese") << "ShowJapaneseFont" << QStringLiteral("カルモリア明朝")
                              << QStringLiteral("SHIFTJIS_CHARSET");
    QTest::newRow("Greek has no constant: the name")
        << "ShowOtherFont" << QStringLiteral("Kalmoria Greek") << QStringLiteral("Kalmoria Greek");
    QTest::newRow("East European") << "ShowOtherFont" << QStringLiteral("Kalmoria Western")
                                   << QStringLiteral("EASTEUROPE_CHARSET");
    QTest::newRow("symbol") << "ShowSignFont" << QStringLiteral("Kalmoria Symbol")
                            << QStringLiteral("SYMBOL_CHARSET");
}

void tst_PreviewPane::selectionShowsFamilyAndCharset()
{
    QFETCH(QString, kind);
    QFETCH(QString, family);
    QFETCH(QString, status);
    MainWindowFixture fixture;
    fixture.window->findChild<QAction*>(kind)->trigger();
    auto* label = fixture.child<QLabel>("FontNameLabel");
    const QFont labelFont = label->font();
    QVERIFY(fixture.select(family));
    QCOMPARE(label->text(), family);
    QCOMPARE(label->font(), labelFont);
    QVERIFY(label->font().bold());
    QCOMPARE(fixture.panel(2), status);
}

void tst_PreviewPane::arrowKeysSelect()
{
    MainWindowFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.list()->setFocus();
    QVERIFY(fixture.select(QStringLiteral("Kalmoria Bitmap")));
    QTest::keyClick(fixture.list(), Qt::Key_Down);
    QCOMPARE(fixture.child<QLabel>("FontNameLabel")->text(), QStringLiteral("Kalmoria Case"));
    QCOMPARE(fixture.panel(2), QStringLiteral("ANSI_CHARSET"));
}

// GIVEN the list focused WHEN Down comes three times, faster than a held key repeats THEN the
// name above the preview follows each at once, and the preview comes to show the last family
// exactly as it shows it chosen alone.
void tst_PreviewPane::previewFollowsAHeldKey()
{
    const QString text = QStringLiteral("ABC abc αβ\nあい日本 _");
    MainWindowFixture alone;
    alone.child<QPlainTextEdit>("Preview")->setPlainText(text);
    QVERIFY(alone.showAndActivate());
    QVERIFY(alone.selectAndWatchPreview(QStringLiteral("Kalmoria Heavy")));
    const QImage expected = alone.child<QPlainTextEdit>("Preview")->viewport()->grab().toImage();

    MainWindowFixture held;
    auto* preview = held.child<QPlainTextEdit>("Preview");
    preview->setPlainText(text);
    QVERIFY(held.showAndActivate());
    held.list()->setFocus();
    QVERIFY(held.select(QStringLiteral("Kalmoria Case")));
    for (const QString& next : {QStringLiteral("Kalmoria Greek"), QStringLiteral("Kalmoria Heavy")}) {
        QTest::keyClick(held.list(), Qt::Key_Down);
        QCOMPARE(held.child<QLabel>("FontNameLabel")->text(), next);
    }
    QTRY_COMPARE(preview->viewport()->grab().toImage(), expected);
}

// GIVEN the preview showing a family WHEN Down selects the next and its face is read before the
// window repaints THEN the screen shows the list's new row with the preview as it was, and the
// preview in the new family a frame later.
void tst_PreviewPane::listShowsItsRowBeforeThePreviewFollows()
{
    MainWindowFixture fixture;
    fixture.child<QPlainTextEdit>("Preview")->setPlainText(QStringLiteral("ABC abc"));
    QVERIFY(fixture.showAndActivate());
    fixture.list()->setFocus();
    QVERIFY(fixture.selectAndWatchPreview(QStringLiteral("Kalmoria Case")));
    QTest::qWait(200);
    const auto areaOf = [&](const QWidget* part) {
        return QRect(part->mapTo(fixture.window.get(), QPoint()), part->size());
    };
    const QRect list = areaOf(fixture.list()->viewport());
    const QRect preview = areaOf(fixture.child<QPlainTextEdit>("Preview")->viewport());
    ShownFrames shown(fixture.window.get());
    const QImage before = shown.now();

    QTest::keyClick(fixture.list(), Qt::Key_Down);
    QThread::msleep(300); // the face is read meanwhile, on the loader's thread
    QTRY_VERIFY(shown.now().copy(preview) != before.copy(preview));
    QVERIFY(std::any_of(shown.frames.cbegin(), shown.frames.cend(), [&](const QImage& frame) {
        return frame.copy(list) != before.copy(list) && frame.copy(preview) == before.copy(preview);
    }));
}

void tst_PreviewPane::refreshLeavesPaneAlone()
{
    MainWindowFixture fixture;
    QVERIFY(fixture.select(QStringLiteral("Kalmoria Greek")));
    fixture.child<QAction>("ShowJapaneseFont")->trigger();
    QCOMPARE(fixture.child<QLabel>("FontNameLabel")->text(), QStringLiteral("Kalmoria Greek"));
    QCOMPARE(fixture.panel(2), QStringLiteral("Kalmoria Greek"));
    QVERIFY(!fixture.list()->selectionModel()->hasSelection());
}

void tst_PreviewPane::previewDrawsInTheSelectedFamilyOnly()
{
    MainWindowFixture fixture;
    QVERIFY(fixture.selectAndWatchPreview(QStringLiteral("Kalmoria Western")));
    const QFont font = fixture.child<QPlainTextEdit>("Preview")->font();
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Kalmoria Western"));
    QVERIFY(QFontInfo(font).exactMatch());
    QCOMPARE(font.styleStrategy() & QFont::NoFontMerging, QFont::NoFontMerging);
}

void tst_PreviewPane::previewDrawsEachFamilyAsBefore_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("picture");
    QTest::newRow("Japanese name") << QStringLiteral("カルモリア明朝") << "mincho";
    QTest::newRow("regular beside its bold face")
        << QStringLiteral("Kalmoria Western") << "western";
    QTest::newRow("bold face only") << QStringLiteral("Kalmoria Heavy") << "heavy";
    QTest::newRow("italic face only") << QStringLiteral("Kalmoria Slanted") << "slanted";
    QTest::newRow("symbol") << QStringLiteral("Kalmoria Symbol") << "symbol";
    QTest::newRow("in a collection too") << QStringLiteral("Kalmoria Greek") << "greek";
    QTest::newRow("no code page bits") << QStringLiteral("Kalmoria NoBits") << "nobits";
    QTest::newRow("bitmap strike") << QStringLiteral("Kalmoria Bitmap") << "bitmap";
}

// GIVEN a fixture family WHEN it is selected THEN the preview shows exactly the pixels that
// it showed when Qt found the family by its name (committed pictures).
void tst_PreviewPane::previewDrawsEachFamilyAsBefore()
{
    QFETCH(QString, family);
    QFETCH(QString, picture);
    MainWindowFixture fixture;
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    preview->setPlainText(QStringLiteral("ABC abc αβ\nあい日本 _"));
    QVERIFY(fixture.showAndActivate());
    fixture.list()->setFocus();
    QVERIFY(fixture.selectAndWatchPreview(family));
    const QImage drawn = preview->viewport()
                             ->grab(QRect(0, 0, 200, 56))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage expected(QFINDTESTDATA("fixtures/preview/" + picture + ".png"));
    if (drawn != expected.convertToFormat(QImage::Format_RGB32)) {
        const QString saved = QDir::temp().filePath("preview-" + picture + ".png");
        drawn.save(saved);
        QFAIL(qPrintable("the preview differs from before: see " + saved));
    }
}

// GIVEN a face the preview draws from its file WHEN the file is cut short under the program
// (as a copy over it begins) THEN the preview goes on drawing the face, from its own copy.
void tst_PreviewPane::previewKeepsItsCopyOfAChangedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("late.ttf"));
    QVERIFY(QFile::copy(SampleReference::kAppFonts + "/kalmoria-late.ttf", path));
    PreviewEdit preview;
    showFace(preview, path, 0, QStringLiteral("ABC abc"));
    const QImage before = preview.viewport()->grab().toImage();
    QCOMPARE(SampleReference::inkRuns(before).size(), 7); // the face draws its space too

    QVERIFY(QFile::resize(path, 100));
    preview.setPointSize(20); // a new size: Qt opens the face anew
    preview.setPointSize(12);
    QCOMPARE(preview.viewport()->grab().toImage(), before);
}

void tst_PreviewPane::collectionFaceDrawnAsItsOwnFile_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("file");
    QTest::newRow("first face") << 0 << "kalmoria-greek.ttf";
    QTest::newRow("second face") << 1 << "kalmoria-mincho.ttf";
}

// GIVEN a family whose face is one of a collection's WHEN the preview shows it THEN it draws
// exactly what the same face from a file of its own draws, and not the collection's other face.
void tst_PreviewPane::collectionFaceDrawnAsItsOwnFile()
{
    QFETCH(int, index);
    QFETCH(QString, file);
    const auto drawn = [](const QString& path, int face) {
        PreviewEdit preview;
        showFace(preview, path, face, QStringLiteral("Aα あΒ"));
        return preview.viewport()->grab().toImage();
    };
    const QString collection = SampleReference::kFixtureFonts + "/kalmoria-collection.ttc";
    const QImage fromCollection = drawn(collection, index);
    QCOMPARE(fromCollection, drawn(SampleReference::kFixtureFonts + u'/' + file, 0));
    QVERIFY(fromCollection != drawn(collection, 1 - index));
}

void tst_PreviewPane::verticalFaceDrawnTurned_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 2") << 2.0;
}

// GIVEN the "@" face of a Japanese family selected WHEN the user types two kana and a letter
// THEN each kana is the face's glyph turned a quarter counter-clockwise, as the list's
// renderer turns it, one line's height after the other as the renderer spaces them (the
// fixture's turned boxes are wider than its upright advance), the letter stays upright, and
// the typed text is saved at close.
void tst_PreviewPane::verticalFaceDrawnTurned()
{
    QFETCH(qreal, ratio);
    MainWindowFixture fixture;
    fixture.child<QCheckBox>("ShowRowFont")->click();
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    preview->setPlainText(QStringLiteral("あ")); // to see the face come
    QVERIFY(fixture.showAndActivate());
    QVERIFY(fixture.selectAndWatchPreview(QStringLiteral("@カルモリア明朝")));
    preview->setPlainText(QString());
    const auto face =
        fixture.list()->currentIndex().data(FontListModel::SampleFaceRole).value<SampleFace>();
    preview->setFocus();
    for (const QString& typed :
         {QStringLiteral("あ"), QStringLiteral("い"), QStringLiteral(" "), QStringLiteral("A")}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(preview, &key);
    }
    fixture.list()->setFocus(); // no caret in the picture

    QImage drawn(preview->viewport()->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::white);
    preview->viewport()->render(&drawn);
    drawn.setDevicePixelRatio(1);
    const QList<QRect> glyphs = SampleReference::inkRuns(drawn);
    QCOMPARE(glyphs.size(), 3);

    SampleRenderer renderer;
    const auto drawnByRenderer = [&](const QString& text, bool turned) {
        SampleStyle style;
        style.pixelSize = preview->font().pixelSize();
        style.devicePixelRatio = ratio;
        style.vertical = turned;
        const QSize cell(4 * style.pixelSize, 2 * style.pixelSize);
        QImage image(cell * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        SampleRenderer::draw(painter, QRect(QPoint(), cell),
                             renderer.render(face, style, cell, text));
        painter.end();
        image.setDevicePixelRatio(1);
        return image;
    };
    const auto glyphOf = [&](const QString& text, bool turned) {
        return SampleReference::inkShape(drawnByRenderer(text, turned));
    };
    const auto shapeAt = [&](const QRect& glyph) {
        return SampleReference::inkShape(drawn.copy(glyph));
    };
    QCOMPARE(shapeAt(glyphs[0]), glyphOf(QStringLiteral("あ"), true));
    QCOMPARE(shapeAt(glyphs[1]), glyphOf(QStringLiteral("い"), true));
    QCOMPARE(shapeAt(glyphs[2]), glyphOf(QStringLiteral("A"), false));
    QVERIFY(glyphs[0].width() > glyphs[0].height()); // the box lies on its side
    const QList<QRect> listed =
        SampleReference::inkRuns(drawnByRenderer(QStringLiteral("あい"), true));
    QCOMPARE(listed.size(), 2);
    QVERIFY(qAbs((glyphs[1].left() - glyphs[0].left()) - (listed[1].left() - listed[0].left())) <=
            int(std::ceil(ratio)));

    QVERIFY(fixture.window->close());
    QVERIFY(readFile(fixture.dir.filePath(QStringLiteral("Preview.txt")))
                .startsWith(Cp932::encode(QStringLiteral("あい A"))));
}

void tst_PreviewPane::composedTextDrawnAtTheCaret_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("before"); // the caret's line, before and after it
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("composed");
    QTest::addColumn<int>("lying"); // glyphs drawn on their side
    const QString upright = QStringLiteral("カルモリア明朝");
    const QString vertical = QStringLiteral("@カルモリア明朝");
    QTest::newRow("upright, between two letters")
        << upright << QStringLiteral("A") << QStringLiteral("B") << QStringLiteral("あい") << 0;
    QTest::newRow("\"@\", between two letters")
        << vertical << QStringLiteral("A") << QStringLiteral("B") << QStringLiteral("あい") << 2;
    QTest::newRow("\"@\", after kana at the line's end")
        << vertical << QStringLiteral("あ") << QString() << QStringLiteral("いア") << 3;
    QTest::newRow("\"@\", a letter and kana before kanji")
        << vertical << QString() << QStringLiteral("日本") << QStringLiteral("Aう") << 3;
    QTest::newRow("\"@\", an ampersand is no mark")
        << vertical << QStringLiteral("A") << QStringLiteral("B") << QStringLiteral("あ&") << 1;
    QTest::newRow("\"@\", in the second line")
        << vertical << QStringLiteral("ABC\nア") << QStringLiteral("b") << QStringLiteral("日い")
        << 3;
}

// GIVEN a face selected and the caret in a line WHEN an input method composes text there and
// then commits it THEN the text being composed is drawn at the caret exactly as the committed
// text is then drawn (in an "@" face, its full-width characters on their side), and the
// committed text is saved in code page 932.
void tst_PreviewPane::composedTextDrawnAtTheCaret()
{
    QFETCH(QString, face);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, composed);
    QFETCH(int, lying);
    MainWindowFixture fixture;
    QPlainTextEdit* preview = previewShowing(fixture, face, before + after);
    QVERIFY(preview);
    preview->setFocus();
    QTextCursor caret = preview->textCursor();
    caret.setPosition(int(before.size()));
    preview->setTextCursor(caret);

    // A cursor of no length: the input method hides the caret while it composes.
    QInputMethodEvent composing(composed,
                                {{QInputMethodEvent::Cursor, int(composed.size()), 0, {}}});
    QApplication::sendEvent(preview, &composing);
    const QImage whileComposing = preview->viewport()->grab().toImage();
    QInputMethodEvent committing;
    committing.setCommitString(composed);
    QApplication::sendEvent(preview, &committing);
    fixture.list()->setFocus(); // no caret in the picture
    const QImage committed = preview->viewport()->grab().toImage();

    const QString all = before + composed + after;
    QCOMPARE(preview->toPlainText(), all);
    const QRect caretLine = preview->cursorRect();
    const QImage line = committed.copy(0, caretLine.top(), committed.width(), caretLine.height());
    const QString lineText = all.section(u'\n', int(before.count(u'\n')), int(before.count(u'\n')));
    QCOMPARE(SampleReference::inkRuns(line).size(), lineText.size());
    QCOMPARE(lyingGlyphs(line), lying);
    QCOMPARE(whileComposing, committed);
    QVERIFY(fixture.window->close());
    QVERIFY(readFile(fixture.dir.filePath(QStringLiteral("Preview.txt")))
                .startsWith(Cp932::encode(all).replace("\n", "\r\n")));
}

void tst_PreviewPane::verticalLineEndDrawnInPlace_data()
{
    QTest::addColumn<int>("pairs"); // of a kana and a letter
    QTest::newRow("a short line") << 3;
    QTest::newRow("a line of 6,000 characters") << 3000;
}

// GIVEN a line of kana and letters in an "@" face WHEN the preview shows its end THEN its last
// characters are drawn as in a short line: each kana turned as the list's renderer turns it,
// each letter upright, an em and a letter's advance apart, the last one before the caret.
void tst_PreviewPane::verticalLineEndDrawnInPlace()
{
    QFETCH(int, pairs);
    MainWindowFixture fixture;
    QPlainTextEdit* preview = previewShowing(fixture, QStringLiteral("@カルモリア明朝"),
                                             QStringLiteral("あA").repeated(pairs));
    QVERIFY(preview);
    const auto face =
        fixture.list()->currentIndex().data(FontListModel::SampleFaceRole).value<SampleFace>();
    preview->moveCursor(QTextCursor::End);
    const int caret = preview->cursorRect().left();
    const QImage drawn = preview->viewport()->grab().toImage();
    QList<QRect> glyphs = SampleReference::inkRuns(drawn.copy(0, 0, caret, drawn.height()));
    QVERIFY(glyphs.size() >= 4);
    glyphs = glyphs.mid(glyphs.size() - 4);

    const int em = preview->font().pixelSize();
    const auto rendered = [&](const QString& text, bool turned) {
        SampleStyle style;
        style.pixelSize = em;
        style.vertical = turned;
        QImage image(4 * em, 2 * em, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        SampleRenderer renderer;
        SampleRenderer::draw(painter, image.rect(),
                             renderer.render(face, style, image.size(), text));
        painter.end();
        return SampleReference::inkShape(image);
    };
    for (const int g : {0, 2}) {
        QCOMPARE(SampleReference::inkShape(drawn.copy(glyphs[g])),
                 rendered(QStringLiteral("あ"), true));
        QCOMPARE(SampleReference::inkShape(drawn.copy(glyphs[g + 1])),
                 rendered(QStringLiteral("A"), false));
    }
    const qreal pair = em + QFontMetricsF(preview->font()).horizontalAdvance(u'A');
    QVERIFY(std::abs(glyphs[2].left() - glyphs[0].left() - pair) <= 1);
    QVERIFY(std::abs(glyphs[3].left() - glyphs[1].left() - pair) <= 1);
    QVERIFY(caret - glyphs[3].right() <= std::ceil(pair - em));
}

// GIVEN an "@" face shown, with text being composed in it WHEN the user chooses the face's
// family THEN the preview shows exactly what it shows when the family was chosen first.
void tst_PreviewPane::verticalFaceLeftForItsFamily()
{
    const auto drawn = [](const QStringList& faces) {
        MainWindowFixture fixture;
        QPlainTextEdit* preview =
            previewShowing(fixture, faces.first(), QStringLiteral("あいA\nアB"));
        if (!preview) {
            return QImage();
        }
        preview->moveCursor(QTextCursor::End);
        preview->viewport()->grab();
        QInputMethodEvent composing(QStringLiteral("うC"), {});
        QApplication::sendEvent(preview, &composing);
        preview->viewport()->grab();
        for (const QString& face : faces.mid(1)) {
            fixture.selectAndWatchPreview(face);
        }
        preview->selectAll();
        return preview->viewport()->grab().toImage();
    };
    const QString family = QStringLiteral("カルモリア明朝");
    const QImage afterTurned = drawn({QStringLiteral("@") + family, family});
    QVERIFY(!afterTurned.isNull());
    QCOMPARE(afterTurned, drawn({family}));
}

void tst_PreviewPane::wheelChangesSize_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("turns");
    QTest::addColumn<int>("to");
    QTest::newRow("three notches toward the user") << 12 << QList<int>{-120, -120, -120} << 15;
    QTest::newRow("below zero") << 1 << QList<int>{120, 120} << -1;
    QTest::newRow("one event of two notches") << 12 << QList<int>{240} << 10;
    QTest::newRow("half a notch changes nothing") << 12 << QList<int>{60} << 12;
}

void tst_PreviewPane::wheelChangesSize()
{
    QFETCH(int, from);
    QFETCH(QList<int>, turns);
    QFETCH(int, to);
    MainWindowFixture fixture(withSize(from));
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    preview->setFocus();
    QVERIFY(fixture.showAndActivate());
    for (const int delta : turns) {
        turnWheel(preview->viewport(), delta);
    }
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:%1").arg(to));
    fixture.window->close();
    QFile settings(fixture.dir.filePath(QStringLiteral("Kalmoria.ini")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("PreviewSize=" + QByteArray::number(to) + "\r\n"));
}

void tst_PreviewPane::storedSizeExtremes_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");  // the size status text's number
    QTest::addColumn<int>("pixels"); // the pixel size the text is drawn at
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    // A height that does not fit gives -1 from mulDiv: a cell one pixel high, -1 points.
    QTest::newRow("INT_MIN") << min << -1 << 1;
    QTest::newRow("INT_MAX") << max << -1 << 1;
    QTest::newRow("0: the default height") << 0 << 0 << 16;
    QTest::newRow("-1: a cell height") << -1 << -1 << 1;
    QTest::newRow("1") << 1 << 1 << 1;
    QTest::newRow("999") << 999 << 999 << 1332;
    QTest::newRow("1000") << 1000 << 1000 << 1333;
    QTest::newRow("5000") << 5000 << 5000 << 6667;
    QTest::newRow("32767") << 32767 << 32767 << 43689;
    QTest::newRow("100000: drawn at the largest size") << 100000 << 100000 << 65535;
}

// GIVEN a stored PreviewSize WHEN the window starts and the wheel turns one notch THEN the
// status shows the size as the desktop's arithmetic gives it, the text is drawn in its own
// face (never boxes of a stand-in) at no more than the largest size, and the close writes
// the size the status shows.
void tst_PreviewPane::storedSizeExtremes()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(int, pixels);
    MainWindowFixture fixture(withSize(stored));
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    QVERIFY(fixture.showAndActivate());
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:%1").arg(shown));
    QCOMPARE(preview->font().pixelSize(), pixels);
    const QFontInfo drawn(preview->font());
    QVERIFY(!drawn.family().isEmpty());
    QCOMPARE(drawn.pixelSize(), pixels);

    preview->setFocus();
    turnWheel(preview->viewport(), -120);
    const int next = shown + 1;
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:%1").arg(next));
    QVERIFY(fixture.window->close());
    QVERIFY(readFile(fixture.dir.filePath(QStringLiteral("Kalmoria.ini")))
                .contains("PreviewSize=" + QByteArray::number(next) + "\r\n"));
}

void tst_PreviewPane::wheelOverPreviewScrollsFocusedList()
{
    MainWindowFixture fixture;
    fixture.window->resize(523, 200);
    QVERIFY(fixture.showAndActivate());
    fixture.list()->setFocus();
    QScrollBar* bar = fixture.list()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    turnWheel(fixture.child<QPlainTextEdit>("Preview")->viewport(), -120);
    QVERIFY(bar->value() > 0);
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:12"));
}

void tst_PreviewPane::focusedPreviewDoesNotScroll()
{
    MainWindowFixture fixture;
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    preview->setPlainText(QStringLiteral("line\n").repeated(300));
    QVERIFY(fixture.showAndActivate());
    preview->setFocus();
    turnWheel(preview->viewport(), -120);
    QCOMPARE(preview->verticalScrollBar()->value(), 0);
    QCOMPARE(fixture.panel(3), QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:13"));
}

void tst_PreviewPane::typingSearchInEmptyListRaisesIndexError()
{
    class NoFonts final : public FontFamilySource
    {
    public:
        QList<FontFamilyRecord> families() override { return {}; }
    } noFonts;
    QTemporaryDir dir;
    MainWindow window(noFonts, dir.path());
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("FontList"));
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    const QStringList errors = errorBoxesOf([&] { QApplication::sendEvent(list, &backspace); });
    // The box shows the message as it is: it already ends in ")".
    QCOMPARE(errors, QStringList{QStringLiteral("リストのインデックスが範囲を超えています (-1)")});
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("FontNameLabel"))->text(),
             QStringLiteral("ＭＳ Ｐゴシック"));
}

void tst_PreviewPane::pastedTextKeepsToCodePage()
{
    // What code page 932 cannot hold turns into "?" as it enters; line breaks stay.
    MainWindowFixture fixture;
    auto* preview = fixture.child<QPlainTextEdit>("Preview");
    preview->setPlainText(QString());
    preview->insertPlainText(QStringLiteral("日本\u0105\nsecond 😀\n"));
    QCOMPARE(preview->toPlainText(), QStringLiteral("日本?\nsecond ?\n"));
}

KALMORIA_TEST_MAIN(tst_PreviewPane)
#include "tst_PreviewPane.moc"
