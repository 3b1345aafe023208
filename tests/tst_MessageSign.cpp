#include "Application.h"
#include "FontsTestMain.h"
#include "SessionFiles.h"
#include "Sharpness.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {

// Runs `work`, which shows a message box, and returns the box's pixels and where its sign
// lies in them.
QPair<QImage, QRect> signShownBy(const std::function<void()>& work)
{
    QPair<QImage, QRect> shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        const QPixmap pixels = box->grab();
        const qreal ratio = pixels.devicePixelRatio();
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) {
                shown = {pixels.toImage(),
                         QRect(label->mapTo(box, QPoint()) * ratio, label->size() * ratio)};
            }
        }
        box->done(0);
    });
    work();
    return shown;
}

} // namespace

class tst_MessageSign : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signIsDrawnAtTheScreensScale_data();
    void signIsDrawnAtTheScreensScale();
};

void tst_MessageSign::signIsDrawnAtTheScreensScale_data()
{
    QTest::addColumn<std::function<void()>>("work");
    SaveOutcome noted;
    noted.notes = {QStringLiteral("x")};
    QTest::newRow("information: a note on closing")
        << std::function([noted] { noted.confirmClose(); });
    SaveOutcome failed;
    failed.errors = {QStringLiteral("x")};
    QTest::newRow("warning: a close that cannot save")
        << std::function([failed] { failed.confirmClose(); });
    QTest::newRow("critical: an error")
        << std::function([] { Application::showException(std::runtime_error("x")); });
}

// GIVEN a box the program shows WHEN it is drawn THEN its sign's upright stroke, which stands
// in its middle, is sharp on the shape around it, as only a sign drawn at the screen's scale
// can be.
void tst_MessageSign::signIsDrawnAtTheScreensScale()
{
    QFETCH(std::function<void()>, work);
    const auto [image, sign] = signShownBy(work);
    QVERIFY(!sign.isEmpty());
    const QPoint middle = sign.center();
    const QColor stroke = image.pixelColor(middle);
    const QColor around = image.pixelColor(middle - QPoint(sign.width() / 8, 0));
    QVERIFY(stroke != around);
    QVERIFY(sharpLeftSide(image, sign, stroke, around));
}

KALMORIA_TEST_MAIN(tst_MessageSign)
#include "tst_MessageSign.moc"
