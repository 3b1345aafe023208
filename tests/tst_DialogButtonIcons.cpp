#include "Application.h"
#include "FontsTestMain.h"
#include "InputPrompt.h"
#include "OptionsDialog.h"
#include "SessionFiles.h"

#include <QDialog>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>

// OK, キャンセル, はい and いいえ show the desktop style's glyphs where its message boxes do, and
// only there, in every dialog and box of the program.
namespace {

// The desktop's style, putting glyphs on dialog buttons or not.
class DesktopStyle : public QProxyStyle
{
public:
    explicit DesktopStyle(bool buttonsHaveIcons) : m_buttonsHaveIcons(buttonsHaveIcons) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
            return m_buttonsHaveIcons;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    bool m_buttonsHaveIcons;
};

QImage pixelsOf(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// `button` drawn again as it is, with `icon` for its glyph.
QImage drawnWith(const QPushButton* button, const QIcon& icon)
{
    QPushButton twin(button->text());
    twin.setFont(button->font());
    twin.setDefault(button->isDefault());
    twin.setAutoDefault(button->autoDefault());
    twin.setIconSize(button->iconSize());
    twin.setIcon(icon);
    twin.resize(button->size());
    return pixelsOf(&twin);
}

// Whether `button` shows the style's `glyph` when `shown`, and no glyph otherwise.
bool drawnAsExpected(QPushButton* button, QStyle::StandardPixmap glyph, bool shown)
{
    const QIcon icon = shown ? button->style()->standardIcon(glyph, nullptr, button) : QIcon();
    // Drawn before its twin is made: drawing polishes it, which sets its font.
    const QImage drawn = pixelsOf(button);
    return drawn == drawnWith(button, icon);
}

// Runs `work`, which asks in a message box, and returns whether each of the box's `glyphs`
// (a button and the style's glyph for it) is drawn as drawnAsExpected() wants it.
bool boxDrawnAsExpected(
    const std::function<void()>& work,
    const QList<QPair<QMessageBox::StandardButton, QStyle::StandardPixmap>>& glyphs, bool shown)
{
    bool asExpected = false;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asExpected = std::all_of(glyphs.cbegin(), glyphs.cend(), [&](const auto& glyph) {
                return drawnAsExpected(qobject_cast<QPushButton*>(box->button(glyph.first)),
                                       glyph.second, shown);
            });
            box->done(0);
        }
    });
    work();
    return asExpected;
}

} // namespace

class tst_DialogButtonIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void glyphsAsTheDesktopHasThem_data();
    void glyphsAsTheDesktopHasThem();
};

void tst_DialogButtonIcons::glyphsAsTheDesktopHasThem_data()
{
    QTest::addColumn<bool>("buttonsHaveIcons");
    QTest::newRow("a desktop without glyphs on dialog buttons") << false;
    QTest::newRow("a desktop with glyphs on dialog buttons") << true;
}

void tst_DialogButtonIcons::glyphsAsTheDesktopHasThem()
{
    QFETCH(bool, buttonsHaveIcons);
    QApplication::setStyle(new DesktopStyle(buttonsHaveIcons));

    QMessageBox box(QMessageBox::Information, QStringLiteral("Kalmoria"), QStringLiteral("x"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(drawnAsExpected(qobject_cast<QPushButton*>(box.button(QMessageBox::Ok)),
                            QStyle::SP_DialogOkButton, buttonsHaveIcons));

    OptionsDialog options(Options{QStringLiteral("ABC abc"), false, 12});
    QVERIFY(drawnAsExpected(options.findChild<QPushButton*>(QStringLiteral("OKBtn")),
                            QStyle::SP_DialogOkButton, buttonsHaveIcons));
    QVERIFY(drawnAsExpected(options.findChild<QPushButton*>(QStringLiteral("CancelBtn")),
                            QStyle::SP_DialogCancelButton, buttonsHaveIcons));

    bool prompted = false;
    bool okAsExpected = false;
    bool cancelAsExpected = false;
    QTimer::singleShot(0, [&] {
        if (auto* prompt = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            prompted = true;
            okAsExpected =
                drawnAsExpected(prompt->findChild<QPushButton*>(QStringLiteral("OKButton")),
                                QStyle::SP_DialogOkButton, buttonsHaveIcons);
            cancelAsExpected =
                drawnAsExpected(prompt->findChild<QPushButton*>(QStringLiteral("CancelButton")),
                                QStyle::SP_DialogCancelButton, buttonsHaveIcons);
            prompt->reject();
        }
    });
    QString value;
    InputPrompt::ask(QStringLiteral("prompt"), value);
    QVERIFY(prompted);
    QVERIFY(okAsExpected);
    QVERIFY(cancelAsExpected);

    SaveOutcome failedSave;
    failedSave.errors = {QStringLiteral("x")};
    QVERIFY(boxDrawnAsExpected([&] { failedSave.confirmClose(); },
                               {{QMessageBox::Yes, QStyle::SP_DialogYesButton},
                                {QMessageBox::No, QStyle::SP_DialogNoButton}},
                               buttonsHaveIcons));
    QVERIFY(boxDrawnAsExpected([] { Application::showException(std::runtime_error("x")); },
                               {{QMessageBox::Ok, QStyle::SP_DialogOkButton}}, buttonsHaveIcons));
}

KALMORIA_TEST_MAIN(tst_DialogButtonIcons)
#include "tst_DialogButtonIcons.moc"
