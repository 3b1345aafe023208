/*
 * Clicks the sections of the font list's header in a complete main window and checks what follows.
 * Section 0 does nothing, section 1 switches sorting off and on, and section 2 opens the prompt
 * for the sample text. Each test builds its own MainWindowFixture, and the names it lists are
 * compared with the two orders kept below, sorted and enumerated. The sorting tests turn on one
 * distinction: a re-sort keeps the selected row number, while the preview keeps the chosen family.
 */
#include "Charsets.h"
#include "FontListModel.h"
#include "FontsTestMain.h"
#include "MainWindowFixture.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace {

// Keeps only the names the expected lists can contain, so other families in the list do not
// disturb a comparison. The model's row order is preserved.
QStringList fixtureNames(const MainWindowFixture& fixture)
{
    QStringList names;
    const QAbstractItemModel* model = fixture.list()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString name = model->index(row, 0).data().toString();
        if (name.contains(QStringLiteral("almoria")) ||
            name.contains(QStringLiteral("カルモリア"))) {
            names.append(name);
        }
    }
    return names;
}

void clickSection(const MainWindowFixture& fixture, int section)
{
    auto* header = fixture.child<QHeaderView>("FontsHeader");
    // The middle of the section keeps the click away from its borders, where a header takes the
    // mouse for resizing. The position is in viewport coordinates, so the click goes to the
    // viewport.
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 8));
}

// Clicks the preview caption and answers the prompt: `text` then OK, or Cancel when empty.
void answerSamplePrompt(const MainWindowFixture& fixture, const std::optional<QString>& text)
{
    bool prompted = false;
    // Armed before the click, because the click does not return while the modal prompt is open;
    // the prompt's own event loop runs this. A failed check in here leaves only the lambda, so the
    // outer function tests `prompted` for itself.
    QTimer::singleShot(0, [&] {
        auto* prompt = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(prompt);
        prompted = true;
        auto* edit = prompt->findChild<QLineEdit*>();
        QCOMPARE(edit->text(), QStringLiteral("ABC abc"));
        // Tests whether there is an answer at all, not whether it has characters: an empty QString
        // is still typed and confirmed, and only a missing value cancels.
        if (text) {
            edit->setText(*text);
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            QTest::keyClick(edit, Qt::Key_Escape);
        }
    });
    clickSection(fixture, 2);
    QVERIFY(prompted);
}

QByteArray closeAndReadSettings(MainWindowFixture& fixture)
{
    // Closed before the file is read, so that whatever the window stores on closing is included.
    // The bytes are read raw, which keeps the line ends and the text encoding visible to the
    // caller.
    fixture.window->close();
    QFile settings(fixture.dir.filePath(QStringLiteral("Kalmoria.ini")));
    return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
}

const QStringList sorted = {
    "Kalmoria Bitmap", "Kalmoria Case",    "Kalmoria Greek",
    "Kalmoria Heavy",  "Kalmoria NoBits",  "Kalmoria Slanted",
    "Kalmoria Symbol", "Kalmoria Western", QStringLiteral("カルモリア明朝")};
// Differs from `sorted` in one place: カルモリア明朝 is fifth here and last there. That is why the
// sorting tests choose this family when they need a row that moves.
const QStringList enumerated = {"Kalmoria Bitmap",
                                "Kalmoria Case",
                                "Kalmoria Greek",
                                "Kalmoria Heavy",
                                QStringLiteral("カルモリア明朝"),
                                "Kalmoria NoBits",
                                "Kalmoria Slanted",
                                "Kalmoria Symbol",
                                "Kalmoria Western"};

} // namespace

class tst_FontListHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptySectionDoesNothing();
    void samplePrompt_data();
    void samplePrompt();
    void sortingOffAndOnAgain();
    void sortingOffThenRebuildKeepsEnumerationOrder();
    void clickOnHighlightedRowShowsItsFamily();
};

void tst_FontListHeader::emptySectionDoesNothing()
{
    MainWindowFixture fixture;
    // Opening the window may already have enumerated the fonts, so the tests compare with the
    // count taken here and not with zero.
    const int refreshes = fixture.source.calls;
    clickSection(fixture, 0);
    QCOMPARE(fixture.source.calls, refreshes);
    QCOMPARE(fixtureNames(fixture), sorted);
}

void tst_FontListHeader::samplePrompt_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("rebuilt");
    QTest::addColumn<QByteArray>("stored");
    // The two kanji are expected as two Shift JIS bytes each, followed by the plain characters &1.
    QTest::newRow("OK with a new line") << std::optional<QString>(QStringLiteral("見本&1")) << true
                                        << QByteArray("MiniPrev=\x8C\xA9\x96\x7B&1\r\n");
    QTest::newRow("OK unchanged still rebuilds")
        << std::optional<QString>(QStringLiteral("ABC abc")) << true
        << QByteArray("MiniPrev=ABC abc\r\n");
    // An answer that holds an empty string, unlike Cancel below, which holds none: it rebuilds the
    // list and stores an empty value.
    QTest::newRow("OK with an empty line")
        << std::optional<QString>(QString()) << true << QByteArray("MiniPrev=\r\n");
    QTest::newRow("Cancel") << std::optional<QString>() << false
                            << QByteArray("MiniPrev=ABC abc\r\n");
}

void tst_FontListHeader::samplePrompt()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, rebuilt);
    QFETCH(QByteArray, stored);
    MainWindowFixture fixture;
    QVERIFY(fixture.select(QStringLiteral("Kalmoria Greek")));
    const int refreshes = fixture.source.calls;
    answerSamplePrompt(fixture, answer);
    QCOMPARE(fixture.source.calls, refreshes + (rebuilt ? 1 : 0));
    // A rebuild drops the selection, while Cancel leaves it alone. The preview's name stays in
    // both cases.
    QCOMPARE(fixture.list()->selectionModel()->hasSelection(), !rebuilt);
    QCOMPARE(fixture.child<QLabel>("FontNameLabel")->text(), QStringLiteral("Kalmoria Greek"));
    QCOMPARE(fixtureNames(fixture), sorted);
    // Comes last because it closes the window that the checks above read.
    QVERIFY(closeAndReadSettings(fixture).contains(stored));
}

void tst_FontListHeader::sortingOffAndOnAgain()
{
    MainWindowFixture fixture;
    QVERIFY(fixture.select(QStringLiteral("Kalmoria Heavy")));
    const int selectedRow = fixture.list()->currentIndex().row();
    clickSection(fixture, 1); // off: the rows stay where they are
    QCOMPARE(fixtureNames(fixture), sorted);
    clickSection(fixture, 1); // on again
    QCOMPARE(fixtureNames(fixture), sorted);
    // With nothing selected, value(0) gives an invalid index whose row is -1, so the comparison
    // fails instead of reading past the list.
    QCOMPARE(fixture.list()->selectionModel()->selectedRows().value(0).row(), selectedRow);
    QCOMPARE(fixture.child<QLabel>("FontNameLabel")->text(), QStringLiteral("Kalmoria Heavy"));
}

void tst_FontListHeader::sortingOffThenRebuildKeepsEnumerationOrder()
{
    MainWindowFixture fixture;
    clickSection(fixture, 1);
    // Switching sorting off moves no rows by itself; the reports' order appears only when the list
    // is filled again.
    fixture.child<QAction>("RefreshFonts")->trigger();
    QCOMPARE(fixtureNames(fixture), enumerated);
    QVERIFY(fixture.select(QStringLiteral("カルモリア明朝")));
    // Taken before the re-sort, which moves カルモリア明朝 to the end of the names compared here and lets
    // another family take this row.
    const int selectedRow = fixture.list()->currentIndex().row();
    clickSection(fixture, 1);
    QCOMPARE(fixtureNames(fixture), sorted);
    // The old row number is selected again, which now holds another family.
    QCOMPARE(fixture.list()->selectionModel()->selectedRows().value(0).row(), selectedRow);
    QVERIFY(fixture.list()->currentIndex().data().toString() != QStringLiteral("カルモリア明朝"));
    QCOMPARE(fixture.child<QLabel>("FontNameLabel")->text(), QStringLiteral("カルモリア明朝"));
}

// GIVEN a row chosen in the reports' order and the sorting switched on again, so that the
// highlighted row holds another family than the preview; WHEN the user clicks that row, THEN
// the preview and status panel 2 show its family, although the selection did not change.
void tst_FontListHeader::clickOnHighlightedRowShowsItsFamily()
{
    MainWindowFixture fixture;
    clickSection(fixture, 1);
    fixture.child<QAction>("RefreshFonts")->trigger();
    QVERIFY(fixture.select(QStringLiteral("カルモリア明朝")));
    clickSection(fixture, 1);
    const QModelIndex highlighted = fixture.list()->currentIndex();
    const QString family = highlighted.data().toString();
    // Without this difference the click below would prove nothing, as the preview would show the
    // right name already.
    QVERIFY(family != QStringLiteral("カルモリア明朝"));
    QTest::mouseClick(fixture.list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      fixture.list()->visualRect(highlighted).center());
    // The current row is the same as before the click, so the new preview must come from the click
    // itself and not from a change of selection.
    QCOMPARE(fixture.list()->currentIndex(), highlighted);
    QCOMPARE(fixture.child<QLabel>("FontNameLabel")->text(), family);
    // Read from the clicked row, so the test need not know which family ended up there.
    const auto charset = quint8(highlighted.data(FontListModel::CharsetRole).toInt());
    QCOMPARE(fixture.panel(2), charsetConstantName(charset));
}

KALMORIA_TEST_MAIN(tst_FontListHeader)
#include "tst_FontListHeader.moc"
