/*
 * Shows a family's name at once and its face in the preview later, when two conditions hold: the
 * face has been loaded and the settling timer is not running. showFamily records the request and
 * starts the load; faceLoaded keeps a matching result in m_loaded and posts an event. That event
 * and the timer's timeout both lead to showWhenSettled, which hands the face to the preview.
 */
#include "PreviewPanel.h"

#include "ApplicationFontLoader.h"
#include "BevelLabel.h"
#include "Hints.h"
#include "PreviewEdit.h"
#include "QtFonts.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace {

// Longer than the gap between a held key's repeats on any desktop (25 to 40 a second), so a
// family shown within it means that keys keep coming.
constexpr std::chrono::milliseconds kSettleTime{50};

// Posted below Qt's repaints (Qt::LowEventPriority), so a repaint already asked for, the list's
// new selection, reaches the screen before the preview takes its face.
const QEvent::Type kFaceReady = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr int kBelowRepaints = Qt::LowEventPriority - 1;

QString initialPreviewText()
{
    return QStringLiteral("1234567890-^\\  qwertyuiop@[\n"
                          "asdfghjkl;:]  zxcvbnm,./_\n"
                          "\n"
                          "!\"#$%&'()=~|  QWERTYUIOP`{\n"
                          "ASDFGHJKL+*}  ZXCVBNM<>?_\n"
                          "\n"
                          "あいうえお　かきくけこ\n"
                          "さしすせそ　たちつてと\n"
                          "なにぬねの　はひふへほ\n"
                          "まみむめも　やゆよわをん\n"
                          "\n"
                          "アイウエオ　カキクケコ\n"
                          "サシスセソ　タチツテト\n"
                          "ナニヌネノ　ハヒフヘホ\n"
                          "マミムメモ　ヤユヨワヲン\n"
                          "\n"
                          "ｱｲｳｴｵ ぁぃぅぇぉ\n"
                          "\n");
}

} // namespace

PreviewPanel::PreviewPanel(QWidget* parent)
    : QFrame(parent), m_familyLabel(new BevelLabel(this)), m_preview(new PreviewEdit(this)),
      m_loader(new ApplicationFontLoader(this))
{
    m_settling.setSingleShot(true);
    m_settling.setInterval(kSettleTime);
    connect(&m_settling, &QTimer::timeout, this, &PreviewPanel::showWhenSettled);
    connect(m_loader, &ApplicationFontLoader::loaded, this, &PreviewPanel::faceLoaded);

    setObjectName(QStringLiteral("ViewPanel"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(2);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    // A label without bevels: a plain label that hides "&" and underlines the next character.
    m_familyLabel->setObjectName(QStringLiteral("FontNameLabel"));
    // PreviewEdit starts with this same face, so name and text agree before the first showFamily.
    m_familyLabel->setText(QtFonts::InterfaceFontName);
    m_familyLabel->setBevelOuter(BevelLabel::NoBevel);
    m_familyLabel->setBevelInner(BevelLabel::NoBevel);
    m_familyLabel->setFixedHeight(31);
    m_familyLabel->setAlignment(Qt::AlignCenter);
    m_familyLabel->setFont(QtFonts::interfaceFont(12, true));
    m_familyLabel->setBackgroundRole(QPalette::Window);
    m_familyLabel->setAutoFillBackground(true);

    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setAccessibleName(QStringLiteral("フォントのプレビュー(編集可)")); // its long hint
    m_preview->setFrameShape(QFrame::NoFrame);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->setPlainText(initialPreviewText());
    setTips(m_preview,
            QStringLiteral("選択したフォントのプレビューです。\rマウスホイールの上下で、フォントサ"
                           "イズを指定できます。"
                           "|フォントのプレビュー(編集可)"),
            Tooltip::Shown);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(m_familyLabel);
    layout->addWidget(m_preview);
}

void PreviewPanel::showFamily(const QString& family, quint8 charset, const SampleFace& sample)
{
    m_familyLabel->setText(family);
    m_family = family;
    m_charset = charset;
    m_sample = sample;
    // A face still waiting here belongs to the previous family; kept, it would be shown under the
    // new name by the timer or an event already queued.
    m_loaded.reset();
    // The first call finds the clock invalid and does not wait. With calls at 0, 30 and 60 ms, the
    // second sets the timer to end at 80 and the third moves that to 110.
    if (m_sinceLastFamily.isValid() && m_sinceLastFamily.elapsed() < kSettleTime.count()) {
        m_settling.start();
    }
    m_sinceLastFamily.start();
    // This comes last because faceLoaded compares with m_sample and, when there is no sample to
    // read, runs right here inside the call.
    if (sample.isNull()) {
        faceLoaded({});
    } else {
        m_loader->load(sample);
    }
}

void PreviewPanel::faceLoaded(const ApplicationFonts::PreparedFace& prepared)
{
    if (prepared.face == m_sample) { // not a family passed over
        m_loaded = prepared;
        // Posted even while the timer runs: the event then changes nothing, and the timeout shows
        // the face.
        QCoreApplication::postEvent(this, new QEvent(kFaceReady), kBelowRepaints);
    }
}

bool PreviewPanel::event(QEvent* event)
{
    if (event->type() == kFaceReady) {
        showWhenSettled();
        return true;
    }
    return QFrame::event(event);
}

void PreviewPanel::showWhenSettled()
{
    // Whichever comes last does the work. If the face is ready first, the event finds the timer
    // active and the timeout shows it; if the timer ends first, m_loaded is still empty and the
    // later event shows it.
    if (m_loaded && !m_settling.isActive()) {
        // Emptying m_loaded makes a second arrival here do nothing. m_family and m_charset still
        // match the face, since showFamily clears m_loaded whenever it changes them.
        m_preview->setFace(m_family, m_charset, *std::exchange(m_loaded, std::nullopt));
    }
}
