/*
 * Operates the main window through its buttons, menu actions and keys and checks the effects a
 * user would notice. Each test builds its own MainWindowFixture, whose child() finds widgets and
 * actions by object name and whose source.calls counts the refreshes. The first tests cover the
 * kind button: stepping by left click, its menu by right click, and its place in the Tab order.
 * The rest cover copying a font name to the clipboard and handing the fonts folder to the
 * desktop's opener.
 */
#include "Exception.h"
#include "FontsTestMain.h"
#include "MainWindowFixture.h"

#include "ErrorBoxes.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

namespace {

// Collects every checked kind instead of stopping at the first, so comparing with a one-name list
// also proves that the others are unchecked. The result is empty when none is checked.
QStringList checkedKinds(const MainWindowFixture& fixture)
{
    QStringList checked;
    for (const char* kind :
         {"ShowAllFont", "ShowJapaneseFont", "ShowEnglishFont", "ShowSignFont", "ShowOtherFont"}) {
        if (fixture.child<QAction>(kind)->isChecked()) {
            checked.append(QString::fromLatin1(kind));
        }
    }
    return checked;
}

void writeExecutable(const QString& path, const QByteArray& script)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script);
    // The script has to be closed before it is run, because Linux refuses to execute a file that
    // is still open for writing.
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace

class tst_WindowCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindButtonStepsThroughKinds();
    void kindButtonWithNoKindCheckedOnlyRefreshes();
    void rightClickOpensKindMenuWithoutStepping();
    void tabFromTheListSkipsTheKindButton();
    void copyPutsSelectedNameOnClipboard();
    void copyWithoutSelectionRaisesAndKeepsClipboard();
    void fontsFolderGoesToTheOpener();
};

void tst_WindowCommands::kindButtonStepsThroughKinds()
{
    MainWindowFixture fixture;
    auto* button = fixture.child<QToolButton>("KindMenus");
    // The steps begin with the kind after ShowAllFont, the one checked at the start, and end by
    // returning to it, so five clicks make a full round.
    const QList<QPair<QString, QString>> steps = {{"ShowJapaneseFont", QStringLiteral("日本語")},
                                                  {"ShowEnglishFont", QStringLiteral("英字")},
                                                  {"ShowSignFont", QStringLiteral("記号")},
                                                  {"ShowOtherFont", QStringLiteral("そのほか")},
                                                  {"ShowAllFont", QStringLiteral("すべて表示")}};
    int refreshes = fixture.source.calls;
    for (const auto& [kind, status] : steps) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(checkedKinds(fixture), QStringList{kind});
        QCOMPARE(fixture.panel(1), status);
        // The count is raised by one per click, so a step that refreshed twice or not at all fails
        // at once.
        QCOMPARE(fixture.source.calls, ++refreshes);
    }
}

void tst_WindowCommands::kindButtonWithNoKindCheckedOnlyRefreshes()
{
    MainWindowFixture fixture;
    fixture.child<QAction>("ShowSignFont")->trigger();
    fixture.child<QAction>("ShowSignFont")->trigger(); // the checked kind unchecks itself
    QVERIFY(checkedKinds(fixture).isEmpty());
    // Read after both triggers, so that only the refresh caused by the click is counted.
    const int refreshes = fixture.source.calls;
    QTest::mouseClick(fixture.child<QToolButton>("KindMenus"), Qt::LeftButton);
    QVERIFY(checkedKinds(fixture).isEmpty());
    QCOMPARE(fixture.source.calls, refreshes + 1);
    // Unchecking the action does not reset the kind: the window and its status panel stay with the
    // last one chosen.
    QCOMPARE(fixture.window->kind(), 2);
    QCOMPARE(fixture.panel(1), QStringLiteral("記号"));
}

void tst_WindowCommands::rightClickOpensKindMenuWithoutStepping()
{
    MainWindowFixture fixture;
    QVERIFY(fixture.showAndActivate());
    auto* button = fixture.child<QToolButton>("KindMenus");
    const int refreshes = fixture.source.calls;
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                 button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &rightClick);
    auto* menu = fixture.child<QMenu>("KindMenu");
    QTRY_VERIFY(menu->isVisible());
    // The menu is closed before the comparisons, since a failing one returns at once and would
    // leave the popup open.
    menu->close();
    QCOMPARE(checkedKinds(fixture), QStringList{"ShowAllFont"});
    QCOMPARE(fixture.source.calls, refreshes);
}

// The kind button is a speed button: it takes no focus, so Tab goes from the list through
// TrueType and 縦書 to the preview, and Space never steps the kind.
void tst_WindowCommands::tabFromTheListSkipsTheKindButton()
{
    MainWindowFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.list()->setFocus();
    QStringList visited;
    for (int i = 0; i < 3; ++i) {
        // The focus widget is looked up anew each time, because every Tab moves it and the next
        // key must go to the widget that now has it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"ShowTrueTypeOnly", "ShowRowFont", "Preview"}));
    QCOMPARE(fixture.child<QToolButton>("KindMenus")->focusPolicy(), Qt::NoFocus);
}

void tst_WindowCommands::copyPutsSelectedNameOnClipboard()
{
    MainWindowFixture fixture;
    // An image is placed first to show that the copy replaces the whole clipboard content and does
    // not just add text to it. The clipboard takes ownership of the object.
    auto* picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(picture);
    QVERIFY(fixture.select(QStringLiteral("カルモリア明朝")));
    fixture.child<QAction>("CopyToClipbordFontMenu")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("カルモリア明朝"));
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasImage());
}

void tst_WindowCommands::copyWithoutSelectionRaisesAndKeepsClipboard()
{
    MainWindowFixture fixture;
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const QStringList errors =
        errorBoxesOf([&] { fixture.child<QAction>("CopyToClipbordFontMenu")->trigger(); });
    // -1 is the index when nothing is selected. The copy has to fail before it touches the
    // clipboard, so the earlier text is still there.
    QCOMPARE(errors, QStringList{QStringLiteral("リストのインデックスが範囲を超えています (-1)")});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

void tst_WindowCommands::fontsFolderGoesToTheOpener()
{
    QTemporaryDir sandbox;
    const QString fonts = sandbox.filePath(QStringLiteral("data/fonts"));
    QVERIFY(QDir().mkpath(fonts));
    QVERIFY(QDir().mkpath(sandbox.filePath(QStringLiteral("bin"))));
    const QString record = sandbox.filePath(QStringLiteral("opened"));
    writeExecutable(sandbox.filePath(QStringLiteral("bin/xdg-open")),
                    "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + record.toUtf8() + "\"\n");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(sandbox.filePath(QStringLiteral("bin"))) + ":" + oldPath);
    qputenv("XDG_DATA_HOME", QFile::encodeName(sandbox.filePath(QStringLiteral("data"))));
    MainWindowFixture fixture;
    fixture.child<QAction>("OpenFontDirectory")->trigger();
    qputenv("PATH", oldPath);
    qunsetenv("XDG_DATA_HOME");
    QFile opened(record);
    // The opener is a separate process, so its record appears later. The shell creates the file
    // empty before printf fills it, which is why existence alone is not enough.
    QTRY_VERIFY(opened.exists() && opened.size() > 0);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(opened.readAll()), fonts + QStringLiteral("/|"));
}

KALMORIA_TEST_MAIN(tst_WindowCommands)
#include "tst_WindowCommands.moc"
