#include "MessageDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace {

// The information sign, drawn from its shapes at the screen's scale: the style's own is a
// bitmap of one size, which a larger scale blurs. On a grid of 16 units, its stem falls on
// whole pixels at the style's sizes.
QPixmap informationSign(int size, qreal ratio, const QPalette& palette)
{
    QPixmap sign(QSize(size, size) * ratio);
    sign.setDevicePixelRatio(ratio);
    sign.fill(Qt::transparent);
    QPainter painter(&sign);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Highlight));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setBrush(palette.color(QPalette::HighlightedText));
    painter.drawEllipse(QPointF(8, 4.5), 1.25, 1.25);
    painter.drawRect(QRectF(7, 7, 2, 5.5));
    return sign;
}

} // namespace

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
    icon->setPixmap(
        informationSign(style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this),
                        devicePixelRatio(), palette()));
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
    // Some platforms hand the activation to every window shown; give it back.
    hide();
    if (m_previouslyActive) {
        m_previouslyActive->activateWindow();
    }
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
