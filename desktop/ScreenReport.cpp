/*
 * Writes a JSON snapshot of the program's visible windows, with the rectangles in screen pixels.
 * An event filter on the application object picks out events that can change the picture and
 * starts a zero-length timer; when it fires, write() walks the top-level widgets and
 * windowReport() collects each one's named widgets, header sections and menu titles. Captions are
 * measured through the same QStyle that paints them, so a test can compare where a text goes with
 * where it is clipped. The filter and the report share one piece of state, a flush count kept on
 * each window as a property. The application object must exist before startIfAsked() is called.
 */
#include "ScreenReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QStyleOption>
#include <QWindow>

namespace {

// A dynamic property on the top-level widget, so the count goes away with its window. Until the
// first flush it is unset and toInt() reads it as 0.
const char FlushesProperty[] = "kalmoriaScreenFlushes";

// Screen pixels of a rectangle given in `widget`'s coordinates (one screen at the origin).
QJsonArray screenRect(const QWidget* widget, const QRect& rect)
{
    // Each number is rounded by itself, so edges can differ by a pixel: at ratio 1.5, x 3 and
    // width 5 become 5 and 8, which ends at 13, while the true right edge is 8 * 1.5 = 12.
    const qreal ratio = widget->devicePixelRatioF();
    const QPoint topLeft = widget->mapToGlobal(rect.topLeft());
    return {qRound(topLeft.x() * ratio), qRound(topLeft.y() * ratio), qRound(rect.width() * ratio),
            qRound(rect.height() * ratio)};
}

// Turns a caption with mnemonic marks into what the user reads. Doubled ampersands are parked as
// \x01 first, or removing the single ones would take them too: "Cut && &Paste" becomes "Cut &
// Paste".
QString visibleCaption(const QString& text)
{
    QString visible = text;
    return visible.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Both rectangles are in the coordinates of the widget that goes with the caption to addCaption().
// The text still has its mnemonic marks, and an empty text means there is no caption.
struct Caption
{
    QString text;
    QRect area;    // where the style clips the caption's text
    QRect laidOut; // where the whole caption goes
};

// Where the style draws a caption: what QCommonStyle and Fusion do for these controls.
Caption captionOf(const QWidget* widget)
{
    const QStyle* style = widget->style();
    const QFontMetrics metrics = widget->fontMetrics();
    // itemTextRect() may return a rectangle larger than the area when the text does not fit; that
    // difference is what shows a cut caption. TextShowMnemonic keeps the marking ampersand out of
    // the width.
    const auto aligned = [&](const QRect& area, int alignment, const QString& text) {
        return Caption{
            text, area,
            style->itemTextRect(metrics, area, alignment | Qt::TextShowMnemonic, true, text)};
    };
    if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return aligned(style->subElementRect(QStyle::SE_CheckBoxContents, &option, box),
                       Qt::AlignLeft | Qt::AlignVCenter, box->text());
    }
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect area = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (button->icon().isNull()) {
            return aligned(area, Qt::AlignCenter, button->text());
        }
        // Icon and text are centred together, 4 pixels apart.
        const int iconSpace = button->iconSize().width() + 4;
        const int textWidth = metrics.size(Qt::TextShowMnemonic, button->text()).width();
        // In an area 100 wide at x 0, with a 16 pixel icon and text 40 wide, the pair takes 60 and
        // starts at 20, so the text starts at 40. Text 100 wide starts at 10 and ends at 110, past
        // the area.
        const int left = area.x() + (area.width() - iconSpace - textWidth) / 2 + iconSpace;
        // Only the laid-out rectangle comes from aligned(); the clip stays the button's whole
        // contents, not the strip made to fit the text.
        return {button->text(), area,
                aligned(QRect(left, area.y(), textWidth, area.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, button->text())
                    .laidOut};
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // The full title width is measured from the label's left edge, whatever width the style
        // gave the label, so a title too long for it reaches beyond the area.
        return {
            group->title(), label,
            QRect(label.topLeft(), QSize(metrics.size(Qt::TextShowMnemonic, group->title()).width(),
                                         label.height()))};
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // A framed label with no indent of its own keeps half an "x" off its aligned side.
        QRect area = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                    -label->margin(), -label->margin());
        // An indent of 0 or more is used as it is, and a negative one counts as 0 without a frame.
        // With a frame, an "x" 8 wide and a margin of 1 give 8 / 2 - 1 = 3.
        const int indent = label->indent() >= 0 || label->frameWidth() == 0
                               ? qMax(0, label->indent())
                               : metrics.horizontalAdvance(u'x') / 2 - label->margin();
        const Qt::Alignment alignment = label->alignment();
        // The indent moves only the edges the text is aligned to; a label centred both ways keeps
        // its area.
        area.adjust(alignment & Qt::AlignLeft ? indent : 0, alignment & Qt::AlignTop ? indent : 0,
                    alignment & Qt::AlignRight ? -indent : 0,
                    alignment & Qt::AlignBottom ? -indent : 0);
        return aligned(area, int(alignment), label->text());
    }
    return {};
}

// Both rectangles are in the widget's coordinates. For a header section the widget is the
// viewport, so the class is the viewport's too.
QJsonObject entry(const QWidget* widget, const QString& name, const QRect& rect, const QRect& clip)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
            {QStringLiteral("rect"), screenRect(widget, rect)},
            {QStringLiteral("clip"), screenRect(widget, clip)}};
}

// How wide the glyphs' ink is in screen pixels, as the font drawn at that size says: less than
// the advance by the bearings, and not quite the ratio times the width at the font's own size.
int inkWidth(const QWidget* widget, const QString& text)
{
    const qreal ratio = widget->devicePixelRatioF();
    QFont font = widget->font();
    // pixelSize() is -1 for a font set in points, so the size is scaled in the unit it was set in.
    // At ratio 1.5, 13 pixels become 19.5, rounded to 20.
    if (font.pixelSize() > 0) {
        font.setPixelSize(qRound(font.pixelSize() * ratio));
    } else {
        font.setPointSizeF(font.pointSizeF() * ratio);
    }
    return qRound(QFontMetricsF(font).tightBoundingRect(text).width());
}

void addCaption(QJsonObject& object, const QWidget* widget, const Caption& caption)
{
    // The ink is measured on the stripped text, because tightBoundingRect() knows no mnemonics and
    // would count the ampersand as a glyph.
    const QString visible = visibleCaption(caption.text);
    object.insert(QStringLiteral("caption"), visible);
    object.insert(QStringLiteral("captionRect"), screenRect(widget, caption.laidOut));
    object.insert(QStringLiteral("textArea"), screenRect(widget, caption.area));
    object.insert(QStringLiteral("inkWidth"), inkWidth(widget, visible));
}

// The part of `widget` that its ancestors within the window leave visible, in its coordinates.
QRect clipOf(const QWidget* widget)
{
    QRect clip = widget->rect();
    // Each ancestor's rectangle is brought into the widget's coordinates and cut away, the
    // window's last. A child 100 wide at x -20 in a parent 50 wide keeps x 20 to 70; one scrolled
    // out of view ends with width and height 0.
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        clip = clip.intersected(QRect(widget->mapFrom(parent, QPoint(0, 0)), parent->size()));
    }
    return clip;
}

// Named siblings painted after `widget` that overlap it.
QJsonArray siblingsAbove(const QWidget* widget)
{
    QJsonArray above;
    const QWidget* parent = widget->parentWidget();
    if (!parent) {
        return above;
    }
    const QObjectList& siblings = parent->children();
    // Qt keeps child widgets in stacking order, the topmost last, so only those after this one can
    // cover it.
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(widget)) + 1; i < siblings.size();
         ++i) {
        const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
        // Both geometries are in the parent's coordinates and compare directly. A child that is a
        // window, such as a dialog, is not stacked among the siblings.
        if (sibling && !sibling->isWindow() && sibling->isVisible() &&
            sibling->geometry().intersects(widget->geometry())) {
            above.append(sibling->objectName());
        }
    }
    return above;
}

void addSections(QJsonArray& widgets, const QHeaderView* header)
{
    const QWidget* viewport = header->viewport();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics metrics = header->fontMetrics();
    for (int section = 0; section < header->count(); ++section) {
        const QString text = header->model()->headerData(section, header->orientation()).toString();
        // With the view scrolled by 30, a first section 80 wide lies at x -30, and the clip below
        // leaves its last 50 pixels.
        const QRect rect(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                         viewport->height());
        QJsonObject object = entry(viewport, header->objectName() + u'.' + QString::number(section),
                                   rect, viewport->rect().intersected(rect));
        const QRect area = rect.adjusted(margin, margin, -margin, -margin);
        // A model that gives no alignment returns an invalid value, which reads as 0 and makes the
        // header's default apply.
        const auto alignment =
            header->model()
                ->headerData(section, header->orientation(), Qt::TextAlignmentRole)
                .value<int>();
        addCaption(object, viewport,
                   {text, area,
                    header->style()->itemTextRect(
                        metrics, area, alignment ? alignment : int(header->defaultAlignment()),
                        true, text)});
        widgets.append(object);
    }
}

void addMenuTitles(QJsonArray& widgets, const QMenuBar* bar)
{
    for (QAction* action : bar->actions()) {
        const QRect rect = bar->actionGeometry(action);
        if (!action->isVisible() || rect.isEmpty()) {
            continue;
        }
        // Titles are actions, not widgets, so findChildren() does not meet them. One that opens a
        // menu goes by the menu's name, another by its own.
        const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
        QJsonObject object = entry(bar, name, rect, clipOf(bar).intersected(rect));
        addCaption(object, bar,
                   {action->text(), rect,
                    bar->style()->itemTextRect(bar->fontMetrics(), rect,
                                               Qt::AlignCenter | Qt::TextShowMnemonic, true,
                                               action->text())});
        widgets.append(object);
    }
}

QJsonObject windowReport(const QWidget* window)
{
    QJsonArray widgets;
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (const QWidget* widget : children) {
        // findChildren() also goes down into dialogs owned by this window; write() reports those
        // as windows of their own, so they are skipped here.
        if (!widget->isVisible() || widget->window() != window) {
            continue;
        }
        if (!widget->objectName().isEmpty()) {
            QJsonObject object =
                entry(widget, widget->objectName(), widget->rect(), clipOf(widget));
            object.insert(QStringLiteral("above"), siblingsAbove(widget));
            if (const Caption caption = captionOf(widget); !caption.text.isEmpty()) {
                addCaption(object, widget, caption);
            }
            widgets.append(object);
        }
        // Outside the name test, so the sections and titles of an unnamed header or menu bar are
        // listed as well.
        if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
            addSections(widgets, header);
        } else if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            addMenuTitles(widgets, bar);
        }
    }
    return {{QStringLiteral("name"), window->objectName()},
            {QStringLiteral("id"), qint64(window->winId())},
            {QStringLiteral("title"), window->windowTitle()},
            {QStringLiteral("ratio"), window->devicePixelRatioF()},
            {QStringLiteral("flushes"), window->property(FlushesProperty).toInt()},
            {QStringLiteral("rect"), screenRect(window, window->rect())},
            {QStringLiteral("widgets"), widgets}};
}

// The focused widget by the name a test knows: a spin box's inner field is the spin box.
QString focusName()
{
    // The inner field's name starts with "qt_", so the walk goes on to its parent. The result is
    // empty when nothing has the focus or no ancestor has a usable name.
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
            return w->objectName();
        }
    }
    return {};
}

// The filter meets both widgets and the QWindow objects behind them, and Expose goes to the
// latter. Both lead to the top-level widget that holds the count; a child widget gives null, so it
// is not counted.
QWidget* widgetOf(QObject* object)
{
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        return widget->isWindow() ? widget : nullptr;
    }
    if (const auto* window = qobject_cast<QWindow*>(object)) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window) {
                return widget;
            }
        }
    }
    return nullptr;
}

} // namespace

void ScreenReport::startIfAsked()
{
    const QString path = qEnvironmentVariable("KALMORIA_SCREEN_REPORT");
    if (!path.isEmpty()) {
        // The constructor makes the application object the parent, which deletes the filter at the
        // end.
        qApp->installEventFilter(new ScreenReport(path));
    }
}

ScreenReport::ScreenReport(const QString& path) : QObject(qApp), m_path(path)
{
    // Starting a running timer only restarts it, so a burst of events ends in one write.
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &ScreenReport::write);
}

// Runs before the watched object handles the event, when geometry and pixels may still be the old
// ones; hence it only starts the timer. Returning false lets the event go on to its target.
bool ScreenReport::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::UpdateRequest:
        // The window's pixels reach the screen while this event is handled.
        if (QWidget* window = widgetOf(watched)) {
            // Setting the property sends a change event through this same filter, which falls to
            // the default case and starts nothing.
            window->setProperty(FlushesProperty, window->property(FlushesProperty).toInt() + 1);
            m_pending.start();
        }
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::FocusIn:
    case QEvent::WindowTitleChange:
    case QEvent::WindowActivate:
        // QWindow objects receive some of these event types too; only the widgets' own count here.
        if (watched->isWidgetType()) {
            m_pending.start();
        }
        break;
    default:
        break;
    }
    return false;
}

void ScreenReport::write()
{
    QJsonArray windows;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // An open menu is a top-level widget of its own and is left out; menu bar titles come
        // through addMenuTitles().
        if (window->isVisible() && !qobject_cast<const QMenu*>(window)) {
            windows.append(windowReport(window));
        }
    }
    const QWidget* active = QApplication::activeWindow();
    const QJsonObject report{{QStringLiteral("focus"), focusName()},
                             {QStringLiteral("active"), active ? qint64(active->winId()) : 0},
                             {QStringLiteral("windows"), windows}};
    QSaveFile file(m_path);
    // If the file cannot be opened, the previous report stays until a later event brings another
    // try. Without commit(), QSaveFile would drop what was written.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(report).toJson());
        file.commit();
    }
}
