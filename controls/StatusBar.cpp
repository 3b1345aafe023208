#include "StatusBar.h"

#include "CaptionFit.h"
#include "Charsets.h"
#include "KindFilter.h"
#include "KindList.h"

#include <QLabel>
#include <QLayout>
#include <QScreen>

namespace {

// The panels' widths as the layout was drawn; the size panel takes what the others leave.
constexpr int TipPanelWidth = 250;
constexpr int KindPanelWidth = 60;
constexpr int CharsetPanelWidth = 100;

} // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(true);
    setFixedHeight(22);
    m_tipPanel = addPanel(0, TipPanelWidth);
    m_kindPanel = addPanel(1, KindPanelWidth);
    m_charsetPanel = addPanel(2, CharsetPanelWidth);
    m_sizePanel = addPanel(3, 0);

    QStringList kindNames;
    for (const KindList::Kind& kind : KindList::kinds()) {
        kindNames.append(kind.statusText);
    }
    m_kindPanel->setFixedWidth(captionFitWidth(m_kindPanel, kindNames, KindPanelWidth));
    showKind(KindFilter::AllFonts);
    QStringList charsetNames;
    for (int charset = 0; charset <= 255; ++charset) {
        charsetNames.append(charsetConstantName(quint8(charset)));
    }
    m_charsetPanelWidth = captionFitWidth(m_charsetPanel, charsetNames, CharsetPanelWidth);
    m_charsetPanel->setFixedWidth(m_charsetPanelWidth);
}

QLabel* StatusBar::addPanel(int number, int width)
{
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(number));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (width > 0) {
        panel->setFixedWidth(width);
    }
    addWidget(panel, width > 0 ? 0 : 1);
    return panel;
}

void StatusBar::showStatusTip(const QString& tip)
{
    m_tipPanel->setText(tip);
}

void StatusBar::showKind(qint32 kind)
{
    m_kindPanel->setText(KindList::statusText(kind));
}

// A family's name may be longer than any constant: the panel grows, up to half the screen,
// and a longer name ends in an ellipsis rather than in half a letter.
void StatusBar::showCharset(quint8 charset, const QString& family)
{
    const QString constantName = charsetConstantName(charset);
    const QString& text = constantName.isEmpty() ? family : constantName;
    const int widest = screen()->availableGeometry().width() / 2;
    const int width =
        qBound(m_charsetPanelWidth, captionFitWidth(m_charsetPanel, {text}, m_charsetPanelWidth),
               qMax(m_charsetPanelWidth, widest));
    const int frame = m_charsetPanel->width() - m_charsetPanel->contentsRect().width();
    m_charsetPanel->setFixedWidth(width);
    m_charsetPanel->setText(
        m_charsetPanel->fontMetrics().elidedText(text, Qt::ElideRight, width - frame));
    fitWindow();
}

void StatusBar::showPointSize(int points)
{
    m_sizePanel->setText(QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:") + QString::number(points));
    // Only a text wider than its panel can need a wider window: a wheel notch seldom does.
    if (m_sizePanel->minimumSizeHint().width() > m_sizePanel->width()) {
        fitWindow();
    }
}

void StatusBar::fitWindow()
{
    // Measured as it will be drawn: polished, with its layout up to date.
    ensurePolished();
    layout()->activate();
    const int needed = minimumSizeHint().width();
    QWidget* shownIn = window();
    if (needed > shownIn->width()) {
        shownIn->resize(needed, shownIn->height());
    }
}
