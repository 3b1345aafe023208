#include "FontListPanel.h"

#include "BevelLabel.h"
#include "CaptionFit.h"
#include "CheckBoxPalette.h"
#include "Exception.h"
#include "FontListDelegate.h"
#include "FontListModel.h"
#include "FontListView.h"
#include "Hints.h"
#include "KindGlyph.h"
#include "QtFonts.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

FontListPanel::FontListPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FontPanel"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);

    createTitleStrip();
    createHeader();
    createList();
    createFilters();

    // The frame is the panel's bevel: the strip, header and list start right inside it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addWidget(m_header);
    layout->addWidget(m_list);
    // The check boxes and the kind button float over the title strip.
    m_filters->raise();
    setTabOrder(m_list, m_trueTypeOnly);
    setTabOrder(m_trueTypeOnly, m_showVertical);
    connectSignals();
}

void FontListPanel::createTitleStrip()
{
    m_title = new BevelLabel(this);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setText(QStringLiteral("フォント"));
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setBevelOuter(BevelLabel::Raised);
    m_title->setBevelInner(BevelLabel::NoBevel);
    m_title->setBevelWidth(1);
    m_title->setFixedHeight(24);
}

// Made after the list, so that Tab reaches them after it.
void FontListPanel::createFilters()
{
    m_filters = new QWidget(this);
    // Opaque, so that what a narrow panel leaves of the caption under them does not show through.
    m_filters->setAutoFillBackground(true);
    m_showVertical = new QCheckBox(QStringLiteral("縦書(&R)"), m_filters);
    m_showVertical->setObjectName(QStringLiteral("ShowRowFont"));
    setTips(m_showVertical,
            QStringLiteral("縦書きフォントも表示するかどうか指定します。|縦書きフォントも表示"),
            Tooltip::Shown);
    m_trueTypeOnly = new QCheckBox(QStringLiteral("&TrueType"), m_filters);
    m_trueTypeOnly->setObjectName(QStringLiteral("ShowTrueTypeOnly"));
    setTips(
        m_trueTypeOnly,
        QStringLiteral(
            "TrueTypeフォントのみを表示するかどうかを指定します。|TrueTypeフォントのみを表示。"),
        Tooltip::Shown);
    m_kindButton = new QToolButton(m_filters);
    m_kindButton->setObjectName(QStringLiteral("KindMenus"));
    // It shows only a glyph: a screen reader says what it chooses.
    m_kindButton->setAccessibleName(QStringLiteral("フォントの種類"));
    m_kindButton->setAutoRaise(true);
    // A speed button: it is clicked, never focused, so Tab goes from the filters to the preview.
    m_kindButton->setFocusPolicy(Qt::NoFocus);
    m_kindButton->setContextMenuPolicy(Qt::CustomContextMenu);
    followPalette();
    placeFilters();
}

// They keep their places over the right part of the strip, whatever the panel's width. The
// places were drawn for a narrower font than Linux has: a check box grows to show its caption
// whole, and a control moves right, with what follows, rather than stand on the one before or,
// for a box, nearer to the caption before it than to its own, which would read as the box's.
// In a panel too narrow for them all they move left together, over the caption, to stay whole.
void FontListPanel::placeFilters()
{
    if (!m_kindButton) {
        return; // still being made
    }
    constexpr int Top = 2;
    constexpr int Height = 21;
    const struct
    {
        QWidget* control;
        int left;
        int width;
    } places[] = {{m_showVertical, 46, 59}, {m_trueTypeOnly, 108, 65}, {m_kindButton, 172, 23}};
    const int spacing =
        style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, m_showVertical);
    const int captionStart = frameWidth() + 2 * int(m_title->bevelWidth());
    int captionRight = captionStart + m_title->fontMetrics().horizontalAdvance(m_title->text());
    int controlRight = captionStart;
    int shift = 0;
    QRect placed[std::size(places)];
    for (std::size_t i = 0; i < std::size(places); ++i) {
        const auto& place = places[i];
        const auto* box = qobject_cast<const QCheckBox*>(place.control);
        shift = qMax(shift, (box ? qMax(controlRight, captionRight + spacing) : controlRight) -
                                place.left);
        place.control->resize(place.width, Height);
        placed[i] =
            QRect(place.left + shift, 0, captionFitWidth(place.control, place.width), Height);
        place.control->resize(placed[i].size());
        controlRight = placed[i].x() + placed[i].width();
        captionRight = box ? placed[i].x() + captionEnd(box) : controlRight;
    }
    const int first = placed[0].x();
    const auto& last = places[std::size(places) - 1];
    m_titleStripWidth = controlRight + DesignWidth - (last.left + last.width);
    const int slide = std::clamp(m_titleStripWidth - width(), 0, first - captionStart);
    m_filters->setGeometry(first - slide, Top, controlRight - first, Height);
    for (std::size_t i = 0; i < std::size(places); ++i) {
        places[i].control->move(placed[i].x() - first, 0);
    }
}

int FontListPanel::titleStripWidth() const
{
    return m_titleStripWidth;
}

// The kind glyph and the check boxes' frames stand out from the window, a dark one too.
void FontListPanel::followPalette()
{
    m_kindButton->setIcon(KindGlyph::icon(palette()));
    const QPalette boxes = checkBoxPalette(palette());
    m_showVertical->setPalette(boxes);
    m_trueTypeOnly->setPalette(boxes);
}

void FontListPanel::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        placeFilters();
    } else if (event->type() == QEvent::PaletteChange) {
        followPalette();
    }
}

void FontListPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeFilters();
}

void FontListPanel::createHeader()
{
    auto* captions = new QStandardItemModel(0, 3, this);
    captions->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("フォント名"), QStringLiteral("プレビュー")});
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setObjectName(QStringLiteral("FontsHeader"));
    m_header->setModel(captions);
    m_header->setFixedHeight(16);
    m_header->setSectionsMovable(false);
    m_header->setSectionsClickable(true);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(false);
    m_header->setMinimumSectionSize(0);
    m_header->setMaximumSectionSize(10000);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->resizeSection(FontListDelegate::LeadSection, 20);
    m_header->resizeSection(FontListDelegate::NameSection, 100);
    m_header->resizeSection(FontListDelegate::SampleSection, 100);
}

void FontListPanel::createList()
{
    m_model = new FontListModel(this);
    m_list = new FontListView(this);
    m_list->setObjectName(QStringLiteral("FontList"));
    m_list->setAccessibleName(QStringLiteral("フォント")); // the strip's caption above it
    m_list->setModel(m_model);
    m_list->setFont(QtFonts::interfaceFont(13));
    m_delegate = new FontListDelegate(m_header, m_list);
    m_list->setItemDelegate(m_delegate);
}

void FontListPanel::connectSignals()
{
    connect(m_showVertical, &QCheckBox::clicked, this, &FontListPanel::filterClicked);
    connect(m_trueTypeOnly, &QCheckBox::clicked, this, &FontListPanel::filterClicked);
    connect(m_kindButton, &QToolButton::clicked, this, &FontListPanel::kindButtonClicked);
    connect(m_kindButton, &QToolButton::customContextMenuRequested, this,
            &FontListPanel::kindMenuRequested);
    // The columns follow the divider while it is dragged.
    connect(m_header, &QHeaderView::sectionResized, m_list->viewport(),
            qOverload<>(&QWidget::repaint));
    connect(m_header, &QHeaderView::sectionClicked, this, &FontListPanel::onSectionClicked);
    // A selection by the user; a refresh's clearing selects nothing and fires nothing.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.isEmpty()) {
                    Q_EMIT rowChosen();
                }
            });
    // A click on the selected row changes no selection, yet it chooses that row again: after
    // the sorting switch it can hold another family than the one shown.
    connect(m_list, &FontListView::selectedRowPressed, this, &FontListPanel::rowChosen);
    connect(m_list, &FontListView::emptyListSearched, this, &FontListPanel::rowChosen);
}

bool FontListPanel::showsVertical() const
{
    return m_showVertical->isChecked();
}

// Set from code, a check box runs no handler: only the user's click refreshes.
void FontListPanel::setShowsVertical(bool on)
{
    m_showVertical->setChecked(on);
}

bool FontListPanel::trueTypeOnly() const
{
    return m_trueTypeOnly->isChecked();
}

void FontListPanel::setTrueTypeOnly(bool on)
{
    m_trueTypeOnly->setChecked(on);
}

void FontListPanel::setSample(const QString& text, bool useFamilyName)
{
    m_delegate->setSample(text, useFamilyName);
    m_list->viewport()->update();
}

int FontListPanel::selectedRow() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        throw Exception(QStringLiteral("リストのインデックスが範囲を超えています (-1)"));
    }
    return selected.first().row();
}

// Sections are told apart by their captions, so a click on a section captioned as another
// does what that one does.
void FontListPanel::onSectionClicked(int section)
{
    const auto caption = [this](int s) {
        return m_header->model()->headerData(s, Qt::Horizontal).toString();
    };
    if (caption(section) == caption(FontListDelegate::SampleSection)) {
        Q_EMIT sampleTextRequested();
    } else if (caption(section) == caption(FontListDelegate::NameSection)) {
        switchSorting();
    }
}

// The same rows come back, sorted or in the order they had; the first visible row and the
// selected row are restored by number, and no selection is reported.
void FontListPanel::switchSorting()
{
    const int topRow = m_list->indexAt(QPoint(0, 0)).row();
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    const int selectedRow = selected.isEmpty() ? -1 : selected.first().row();
    m_model->setSorted(!m_model->isSorted());
    if (topRow >= 0) {
        m_list->scrollTo(m_model->index(topRow), QAbstractItemView::PositionAtTop);
    }
    if (selectedRow >= 0) {
        const QSignalBlocker quiet(m_list->selectionModel());
        m_list->selectionModel()->setCurrentIndex(m_model->index(selectedRow),
                                                  QItemSelectionModel::ClearAndSelect);
    }
    m_list->viewport()->update();
}
