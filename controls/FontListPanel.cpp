#include "FontListPanel.h"

#include "BevelLabel.h"
#include "CaptionFit.h"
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
#include <QToolButton>
#include <QVBoxLayout>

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
    for (QWidget* floating :
         std::initializer_list<QWidget*>{m_showVertical, m_trueTypeOnly, m_kindButton}) {
        floating->raise();
    }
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
    m_showVertical = new QCheckBox(QStringLiteral("縦書(&R)"), this);
    m_showVertical->setObjectName(QStringLiteral("ShowRowFont"));
    setHint(m_showVertical,
            QStringLiteral("縦書きフォントも表示するかどうか指定します。|縦書きフォントも表示"),
            Tooltip::Shown);
    m_trueTypeOnly = new QCheckBox(QStringLiteral("&TrueType"), this);
    m_trueTypeOnly->setObjectName(QStringLiteral("ShowTrueTypeOnly"));
    setHint(
        m_trueTypeOnly,
        QStringLiteral(
            "TrueTypeフォントのみを表示するかどうかを指定します。|TrueTypeフォントのみを表示。"),
        Tooltip::Shown);
    m_kindButton = new QToolButton(this);
    m_kindButton->setObjectName(QStringLiteral("KindMenus"));
    m_kindButton->setIcon(KindGlyph::icon());
    // It shows only a glyph: a screen reader says what it chooses.
    m_kindButton->setAccessibleName(QStringLiteral("フォントの種類"));
    m_kindButton->setAutoRaise(true);
    // A speed button: it is clicked, never focused, so Tab goes from the filters to the preview.
    m_kindButton->setFocusPolicy(Qt::NoFocus);
    m_kindButton->setContextMenuPolicy(Qt::CustomContextMenu);
    placeFilters();
}

// They keep their places over the right part of the strip, whatever the panel's width. The
// places were drawn for a narrower font than Linux has: the first moves right of the strip's
// caption, a check box grows to show its caption whole, and what follows moves on as much.
void FontListPanel::placeFilters()
{
    if (!m_kindButton) {
        return; // still being made
    }
    constexpr int Top = 2;
    constexpr int Height = 21;
    constexpr int CaptionGap = 3;
    const struct
    {
        QWidget* control;
        int left;
        int width;
    } places[] = {{m_showVertical, 46, 59}, {m_trueTypeOnly, 108, 65}, {m_kindButton, 172, 23}};
    const int captionEnd = frameWidth() + 2 * int(m_title->bevelWidth()) +
                           m_title->fontMetrics().horizontalAdvance(m_title->text());
    int shift = qMax(0, captionEnd + CaptionGap - places[0].left);
    for (const auto& place : places) {
        place.control->setGeometry(place.left + shift, Top, place.width, Height);
        const int width = captionFitWidth(place.control, place.width);
        place.control->resize(width, Height);
        shift += width - place.width;
    }
    m_titleStripWidth = DesignWidth + shift;
}

int FontListPanel::titleStripWidth() const
{
    return m_titleStripWidth;
}

void FontListPanel::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        placeFilters();
    }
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
    m_rows = new FontListModel(this);
    m_list = new FontListView(this);
    m_list->setObjectName(QStringLiteral("FontList"));
    m_list->setAccessibleName(QStringLiteral("フォント")); // the strip's caption above it
    m_list->setModel(m_rows);
    m_list->setFont(QtFonts::interfaceFont(13));
    m_painter = new FontListDelegate(m_header, m_list);
    m_list->setItemDelegate(m_painter);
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
    m_painter->setSample(text, useFamilyName);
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
    m_rows->setSorted(!m_rows->isSorted());
    if (topRow >= 0) {
        m_list->scrollTo(m_rows->index(topRow), QAbstractItemView::PositionAtTop);
    }
    if (selectedRow >= 0) {
        const QSignalBlocker quiet(m_list->selectionModel());
        m_list->selectionModel()->setCurrentIndex(m_rows->index(selectedRow),
                                                  QItemSelectionModel::ClearAndSelect);
    }
    m_list->viewport()->update();
}
