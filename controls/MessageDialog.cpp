#include "MessageDialog.h"

#include "MessageSign.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>

MessageDialog::MessageDialog(const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("MessageDialog"));
    setWindowTitle(QStringLiteral("情報"));
    setModal(false);
    // The box only informs: it must not take the focus from the window that opened it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(
        MessageSign::pixmap(QMessageBox::Information, iconSize, devicePixelRatio(), palette()));
    auto* message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("Message"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(icon);
    layout->addWidget(message);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

MessageDialog::~MessageDialog()
{
    dismiss();
}

void MessageDialog::showAndPaint()
{
    // The refresh that shows the box runs on a command of its visible owner, which keeps the
    // activation; the platform may not have reported it back yet after an earlier box.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QWidget* active = QApplication::activeWindow();
    m_previouslyActive =
        owner && owner->isVisible() && (!active || active == owner) ? owner : nullptr;
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    // Only what it takes to map and paint the box: no input reaches the program meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void MessageDialog::dismiss()
{
    const bool focused = QGuiApplication::focusWindow() == windowHandle();
    hide();
    // A platform that gave the box the focus despite its hints may keep it there once the box
    // is hidden: the box's window goes, and the focus with it.
    if (focused) {
        destroy();
    }
    // Some platforms hand the activation to every window shown; give it back.
    if (m_previouslyActive) {
        m_previouslyActive->activateWindow();
        m_previouslyActive = nullptr;
    }
}
