/*
 * Opens a message box and checks in its grabbed pixels that the left side of the sign's stem is
 * sharp at the screen's scale.
 */
#include "FontsTestMain.h"
#include "MessageDialog.h"
#include "Sharpness.h"

#include <QLabel>

class tst_MessageDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signIsDrawnAtTheScreensScale();
};

void tst_MessageDialog::signIsDrawnAtTheScreensScale()
{
    MessageDialog box(QStringLiteral("列挙中、しばらくお待ちください…。"));
    box.adjustSize();
    const QLabel* sign = nullptr;
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        // The sign is told from the message by its empty text; with several such labels the last
        // one found wins.
        sign = label->text().isEmpty() ? label : sign;
    }
    QVERIFY(sign);
    const QPixmap shown = box.grab();
    // Label geometry is in logical pixels, the grabbed image in device pixels.
    const qreal ratio = shown.devicePixelRatio();
    // The sign's stem, in the highlighted text's colour, stands upright on the highlight.
    QVERIFY(sharpLeftSide(
        shown.toImage(), QRect(sign->geometry().topLeft() * ratio, sign->size() * ratio),
        box.palette().color(QPalette::HighlightedText), box.palette().color(QPalette::Highlight)));
}

KALMORIA_TEST_MAIN(tst_MessageDialog)
#include "tst_MessageDialog.moc"
