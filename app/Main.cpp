/*
 * Builds the main window around a filtered font list, an editable preview and a status bar. The
 * constructor creates actions, widgets and connections, then FormCreate restores the settings and
 * fills the list. A refresh goes through UpdateFontList, which takes the checked kind as m_tag and
 * has EnumFontFamiliesFont add the families that pass the filters; selecting a row hands its face
 * and charset to the preview. Handlers wrapped in reported end in an error box when they throw. An
 * application-wide event filter routes hints, wheel turns and menu shortcuts, and closing or a
 * session's end saves through FormClose.
 */
#include "Main.h"

#include "Application.h"
#include "BevelLabel.h"
#include "Charsets.h"
#include "Exception.h"
#include "DirInfo.h"
#include "EnumFontFamilies.h"
#include "FontFamilySource.h"
#include "FontListDelegate.h"
#include "FontListModel.h"
#include "FontListView.h"
#include "Hints.h"
#include "InterfaceFont.h"
#include "KindGlyph.h"
#include "MemIniFile.h"
#include "MessageDialog.h"
#include "Option.h"
#include "PanelSplitter.h"
#include "PreviewMemo.h"
#include "SettingsLocation.h"
#include "stdDialogs.h"
#include "stdFiles.h"
#include "stdMedia.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

namespace {

// Both lie below the 0 to 255 range of a quint8 charset, so one integer can hold either of them or
// a real charset without a clash.
constexpr qint32 kAllFonts = -2;
constexpr qint32 kOtherFonts = -1;

// An unlisted tag gives an empty text, which leaves the kind panel blank.
QString kindStatusText(qint32 tag)
{
    switch (tag) {
    case kAllFonts:
        return QStringLiteral("すべて表示");
    case SHIFTJIS_CHARSET:
        return QStringLiteral("日本語");
    case ANSI_CHARSET:
        return QStringLiteral("英字");
    case SYMBOL_CHARSET:
        return QStringLiteral("記号");
    case kOtherFonts:
        return QStringLiteral("そのほか");
    default:
        return {};
    }
}

// The two special tags have to be handled before the final comparison, because a quint8 charset is
// never negative and could not equal them. With kOtherFonts, SYMBOL_CHARSET is refused and a
// charset outside the three named kinds passes.
bool kindAccepts(qint32 tag, quint8 charset)
{
    if (tag == kAllFonts) {
        return true;
    }
    if (tag == kOtherFonts) {
        return charset != SHIFTJIS_CHARSET && charset != ANSI_CHARSET && charset != SYMBOL_CHARSET;
    }
    return charset == tag;
}

// Stays in the preview only until loadPreviewText finds a saved file, whose text replaces it
// whole.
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

QLabel* newStatusPanel(const char* name, QWidget* parent)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

} // namespace

// The empty directory makes FormCreate fall back to the folder of the running program.
TKalmoriaMainForm::TKalmoriaMainForm(QWidget* parent)
    : TKalmoriaMainForm(FontFamilySource::system(), {}, parent)
{
}

TKalmoriaMainForm::TKalmoriaMainForm(FontFamilySource& fontSource, const QString& appDir,
                                     QWidget* parent)
    : QMainWindow(parent), m_fontSource(fontSource)
{
    setObjectName(QStringLiteral("KalmoriaMainForm"));
    setWindowTitle(QStringLiteral("Kalmoria"));
    setFont(interfaceFont(12));

    // The order matters: the menus take the actions, the layout takes both panels, and
    // connectHandlers needs the widgets, the menus and the list's selection model.
    createActions();
    createMenus();
    createFontPanel();
    createViewPanel();
    createStatusBar();
    createLayout();
    connectHandlers();
    // Installed once the widgets exist, because eventFilter uses FontList and the actions without
    // a null test, and before FormCreate, whose steps may already produce events.
    qApp->installEventFilter(this);

    FormCreate(appDir);
}

TKalmoriaMainForm::~TKalmoriaMainForm()
{
    // Done first, so that no application event enters the filter while the members and child
    // widgets are going away.
    qApp->removeEventFilter(this);
}

// The new action belongs to the form and is in no menu yet. Its hint is kept as the status tip,
// from which the menus' hovered signal copies it into panel 0; an empty hint, as for RefreshFonts,
// blanks that panel.
QAction* TKalmoriaMainForm::newAction(const QString& name, const QString& caption,
                                      const QString& hint)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    // A menu item's hint is "|" and its long part.
    action->setStatusTip(hint);
    return action;
}

void TKalmoriaMainForm::createActions()
{
    RefreshFonts = newAction(QStringLiteral("RefreshFonts"), QStringLiteral("更新(&R)"), {});
    RefreshFonts->setShortcut(Qt::Key_F5);
    OpenFontDirectory =
        newAction(QStringLiteral("OpenFontDirectory"), QStringLiteral("フォントフォルダを開く(&O)"),
                  QStringLiteral("Fontsフォルダを開きます。"));
    CopyToClipbordFontMenu = newAction(
        QStringLiteral("CopyToClipbordFontMenu"), QStringLiteral("フォント名のコピー(&C)"),
        QStringLiteral("フォントの名前をクリップボードにコピーします。"));
    // With the preview focused, a bare letter would count as typing; eventFilter lets the shortcut
    // win there.
    CopyToClipbordFontMenu->setShortcut(Qt::Key_C);
    AppExit = newAction(QStringLiteral("AppExit"), QStringLiteral("終了(&E)"),
                        QStringLiteral("Kalmoriaを終了します。"));
    ENV = newAction(QStringLiteral("ENV"), QStringLiteral("環境設定(&E)"),
                    QStringLiteral("プレビュー文字列サイズなどの設定をします。"));
    SetTopMost = newAction(QStringLiteral("SetTopMost"), QStringLiteral("常に手前表示(&T)"),
                           QStringLiteral("Kalmoriaを最前面に表示します。"));
    SetTopMost->setShortcut(Qt::CTRL | Qt::Key_T);
    SetTopMost->setCheckable(true);

    // Choosing the checked kind unchecks it and leaves no kind checked.
    KindGroup = new QActionGroup(this);
    KindGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto kind = [this](const QString& name, const QString& caption, const QString& hint) {
        QAction* item = newAction(name, caption, hint);
        item->setCheckable(true);
        KindGroup->addAction(item);
        return item;
    };
    ShowAllFont = kind(QStringLiteral("ShowAllFont"), QStringLiteral("すべてのフォント(&A)"),
                       QStringLiteral("すべてのフォントを表示します。"));
    ShowAllFont->setChecked(true);
    // The separator stays out of KindGroup, so connectHandlers gives it no handler, yet it takes
    // up position 1 in the kind menu.
    N1 = new QAction(this);
    N1->setObjectName(QStringLiteral("N1"));
    N1->setSeparator(true);
    ShowJapaneseFont = kind(QStringLiteral("ShowJapaneseFont"),
                            QStringLiteral("日本語フォント(SHIFTJIS_CHARSET &J)"),
                            QStringLiteral("日本語のフォントのみを表示します。"));
    ShowEnglishFont =
        kind(QStringLiteral("ShowEnglishFont"), QStringLiteral("英字フォント(ANSI_CHARSET &E)"),
             QStringLiteral("英字のフォントのみを表示します。"));
    ShowSignFont =
        kind(QStringLiteral("ShowSignFont"), QStringLiteral("記号フォント(SYMBOL_CHARSET &S)"),
             QStringLiteral("記号のフォントのみを表示します。"));
    ShowOtherFont = kind(QStringLiteral("ShowOtherFont"), QStringLiteral("そのほかのフォント(&O)"),
                         QStringLiteral("そのほかのフォントを表示します。"));
}

void TKalmoriaMainForm::createMenus()
{
    FileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileMenu->addActions({RefreshFonts, OpenFontDirectory, CopyToClipbordFontMenu});
    FileMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    FileMenu->addAction(AppExit);
    OptionMenu = menuBar()->addMenu(QStringLiteral("設定(&O)"));
    OptionMenu->setObjectName(QStringLiteral("OptionMenu"));
    OptionMenu->addActions({ENV, SetTopMost});

    // This order is part of the saved settings: Type holds a position in this menu, 0 for all
    // fonts and 2 to 5 for the four narrower kinds. Moving or inserting an item changes what an
    // existing settings file selects, and KindMenusClick counts on the separator being at 1.
    KindMenu = new QMenu(this);
    KindMenu->setObjectName(QStringLiteral("KindMenu"));
    KindMenu->addActions(
        {ShowAllFont, N1, ShowJapaneseFont, ShowEnglishFont, ShowSignFont, ShowOtherFont});
}

void TKalmoriaMainForm::createFontPanel()
{
    // Made without a parent; the splitter takes ownership in createLayout.
    FontPanel = new QFrame;
    FontPanel->setObjectName(QStringLiteral("FontPanel"));
    FontPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    FontPanel->setLineWidth(1);

    Label1 = new TBevelLabel(FontPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("フォント"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setBevelOuter(TBevelLabel::bvRaised);
    Label1->setBevelInner(TBevelLabel::bvNone);
    Label1->setBevelWidth(1);
    Label1->setFixedHeight(24);

    // A header view does not own its model, so the form does. The model has no rows: it supplies
    // the three sections and the titles that FontsHeaderSectionClick compares.
    auto* captions = new QStandardItemModel(0, 3, this);
    captions->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("フォント名"), QStringLiteral("プレビュー")});
    // The header is separate from the list. FontListDelegate asks it for section positions
    // whenever a row is drawn, so the widths set here are also the columns of the rows.
    FontsHeader = new QHeaderView(Qt::Horizontal, FontPanel);
    FontsHeader->setObjectName(QStringLiteral("FontsHeader"));
    FontsHeader->setModel(captions);
    FontsHeader->setFixedHeight(16);
    FontsHeader->setSectionsMovable(false);
    FontsHeader->setSectionsClickable(true);
    FontsHeader->setHighlightSections(false);
    FontsHeader->setStretchLastSection(false);
    FontsHeader->setMinimumSectionSize(0);
    FontsHeader->setMaximumSectionSize(10000);
    FontsHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FontsHeader->resizeSection(0, 20);
    FontsHeader->resizeSection(1, 100);
    FontsHeader->resizeSection(2, 100);

    FontListItems = new FontListModel(this);
    FontList = new FontListView(FontPanel);
    FontList->setObjectName(QStringLiteral("FontList"));
    // This creates the selection model that connectHandlers attaches to. A later call with another
    // model would make a new one without that connection.
    FontList->setModel(FontListItems);
    FontList->setFont(interfaceFont(13));
    FontListPainter = new FontListDelegate(FontsHeader, FontList);
    FontList->setItemDelegate(FontListPainter);

    auto* layout = new QVBoxLayout(FontPanel);
    // As wide as the frame's line, so the children do not paint over the raised edge.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(Label1);
    layout->addWidget(FontsHeader);
    layout->addWidget(FontList);

    // The check boxes and the kind button float over the title strip at fixed places.
    ShowRowFont = new QCheckBox(QStringLiteral("縦書(&R)"), FontPanel);
    ShowRowFont->setObjectName(QStringLiteral("ShowRowFont"));
    ShowRowFont->setGeometry(46, 2, 59, 21);
    setHint(ShowRowFont,
            QStringLiteral("縦書きフォントも表示するかどうか指定します。|縦書きフォントも表示"),
            Tooltip::Shown);
    ShowTrueTypeOnly = new QCheckBox(QStringLiteral("&TrueType"), FontPanel);
    ShowTrueTypeOnly->setObjectName(QStringLiteral("ShowTrueTypeOnly"));
    ShowTrueTypeOnly->setGeometry(108, 2, 65, 21);
    setHint(
        ShowTrueTypeOnly,
        QStringLiteral(
            "TrueTypeフォントのみを表示するかどうかを指定します。|TrueTypeフォントのみを表示。"),
        Tooltip::Shown);
    KindMenus = new QToolButton(FontPanel);
    KindMenus->setObjectName(QStringLiteral("KindMenus"));
    KindMenus->setGeometry(172, 2, 23, 21);
    KindMenus->setIcon(KindGlyph::icon());
    KindMenus->setAutoRaise(true);
    KindMenus->setContextMenuPolicy(Qt::CustomContextMenu);
    for (QWidget* floating :
         {static_cast<QWidget*>(ShowRowFont), static_cast<QWidget*>(ShowTrueTypeOnly),
          static_cast<QWidget*>(KindMenus)}) {
        // Being outside the layout keeps their geometry fixed, and raising them keeps Label1,
        // which fills the same strip, from covering them.
        floating->raise();
    }
    setTabOrder(FontList, ShowTrueTypeOnly);
    setTabOrder(ShowTrueTypeOnly, ShowRowFont);
}

void TKalmoriaMainForm::createViewPanel()
{
    ViewPanel = new QFrame;
    ViewPanel->setObjectName(QStringLiteral("ViewPanel"));
    ViewPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    ViewPanel->setLineWidth(2);
    ViewPanel->setBackgroundRole(QPalette::Base);
    ViewPanel->setAutoFillBackground(true);

    // A label without bevels: a plain label that hides "&" and underlines the next character.
    FontNameLabel = new TBevelLabel(ViewPanel);
    FontNameLabel->setObjectName(QStringLiteral("FontNameLabel"));
    FontNameLabel->setText(kInterfaceFontName);
    FontNameLabel->setBevelOuter(TBevelLabel::bvNone);
    FontNameLabel->setBevelInner(TBevelLabel::bvNone);
    FontNameLabel->setFixedHeight(31);
    FontNameLabel->setAlignment(Qt::AlignCenter);
    FontNameLabel->setFont(interfaceFont(12, true));
    FontNameLabel->setBackgroundRole(QPalette::Window);
    FontNameLabel->setAutoFillBackground(true);

    Preview = new PreviewMemo(ViewPanel);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setFrameShape(QFrame::NoFrame);
    Preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    Preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Preview->setPlainText(initialPreviewText());
    setHint(Preview,
            QStringLiteral("選択したフォントのプレビューです。\rマウスホイールの上下で、フォントサ"
                           "イズを指定できます。"
                           "|フォントのプレビュー(編集可)"),
            Tooltip::Shown);

    auto* layout = new QVBoxLayout(ViewPanel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(FontNameLabel);
    layout->addWidget(Preview);
}

void TKalmoriaMainForm::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    bar->setFixedHeight(22);
    // Only the first three panels have a width; the fourth gets stretch 1 and takes what is left.
    // The order fixes the numbers used elsewhere: 0 for the hint, 1 for the kind, 2 for the
    // charset and 3 for the preview size.
    const char* names[] = {"StatusPanel0", "StatusPanel1", "StatusPanel2", "StatusPanel3"};
    const int widths[] = {250, 60, 100};
    for (int i = 0; i < 4; ++i) {
        QLabel* panel = newStatusPanel(names[i], bar);
        if (i < 3) {
            panel->setFixedWidth(widths[i]);
        }
        bar->addWidget(panel, i < 3 ? 0 : 1);
        StatusPanels.append(panel);
    }
    StatusPanels[1]->setText(kindStatusText(kAllFonts));
}

void TKalmoriaMainForm::createLayout()
{
    Splitter = new PanelSplitter;
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(2);
    Splitter->addWidget(FontPanel);
    Splitter->addWidget(ViewPanel);
    // The font panel can be dragged shut, the preview cannot. The stretch factor further down
    // sends the width gained by enlarging the window to the preview.
    Splitter->setCollapsible(0, true);
    Splitter->setCollapsible(1, false);
    ViewPanel->setMinimumWidth(PanelSplitter::MinimumSize);
    Splitter->setStretchFactor(1, 1);
    setCentralWidget(Splitter);

    // The client area is 523 by 409 below the menu bar.
    resize(523, 409 + menuBar()->sizeHint().height());
    // The parts add up to the client width: 199 for the fonts, 2 for the handle and 322 for the
    // preview.
    Splitter->setSizes({199, 523 - 199 - 2});
    FontList->setFocus();
}

// Qt's event dispatch is not made for exceptions to pass through it: a handler's error is
// shown where it leaves the handler, in the application's error box, and the program goes on.
template <typename... Args>
auto TKalmoriaMainForm::reported(void (TKalmoriaMainForm::*handler)(Args...))
{
    // The lambda has exactly the handler's parameters, so a handler without any can take
    // triggered(bool), whose argument Qt then drops. The return type is deduced, so this body has
    // to stand above connectHandlers and eventFilter, which use it.
    return [this, handler](Args... args) {
        Application::runReported([&] { (this->*handler)(args...); });
    };
}

void TKalmoriaMainForm::connectHandlers()
{
    // These connections use triggered and clicked, which setChecked does not emit. Code can
    // therefore change a check without starting a refresh, and has to call UpdateFontList itself
    // when it wants one.
    for (QAction* item : KindGroup->actions()) {
        connect(item, &QAction::triggered, this, reported(&TKalmoriaMainForm::ShowFontUpdate));
    }
    connect(RefreshFonts, &QAction::triggered, this, reported(&TKalmoriaMainForm::ShowFontUpdate));
    connect(ShowRowFont, &QCheckBox::clicked, this, reported(&TKalmoriaMainForm::ShowFontUpdate));
    connect(ShowTrueTypeOnly, &QCheckBox::clicked, this,
            reported(&TKalmoriaMainForm::ShowFontUpdate));
    connect(SetTopMost, &QAction::triggered, this, reported(&TKalmoriaMainForm::SetTopMostClick));
    connect(AppExit, &QAction::triggered, this, reported(&TKalmoriaMainForm::AppExitClick));
    connect(OpenFontDirectory, &QAction::triggered, this,
            reported(&TKalmoriaMainForm::OpenFontDirectoryClick));
    connect(CopyToClipbordFontMenu, &QAction::triggered, this,
            reported(&TKalmoriaMainForm::CopyToClipboardFontClick));
    connect(ENV, &QAction::triggered, this, reported(&TKalmoriaMainForm::ENVClick));
    connect(KindMenus, &QToolButton::clicked, this, reported(&TKalmoriaMainForm::KindMenusClick));
    connect(FontsHeader, &QHeaderView::sectionResized, this,
            &TKalmoriaMainForm::FontsHeaderSectionTrack);
    connect(FontsHeader, &QHeaderView::sectionClicked, this,
            reported(&TKalmoriaMainForm::FontsHeaderSectionClick));
    // A selection by the user; the refresh's clearing selects nothing and fires nothing.
    connect(FontList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [click = reported(&TKalmoriaMainForm::FontListClick)](const QItemSelection& selected) {
                // The signal also comes when rows are merely deselected; without this test
                // FontListClick would run with no row and selectedRow would throw.
                if (!selected.isEmpty()) {
                    click();
                }
            });
    // A right-click opens the whole kind menu at the pointer, while a plain click steps to the
    // next kind in KindMenusClick.
    connect(KindMenus, &QToolButton::customContextMenuRequested, this,
            [this] { KindMenu->popup(QCursor::pos()); });
    // An open menu is a window of its own, which eventFilter passes over, so its hints reach panel
    // 0 from here and are removed when the menu hides.
    for (QMenu* menu : {FileMenu, OptionMenu, KindMenu}) {
        connect(menu, &QMenu::hovered, this,
                [this](QAction* item) { showLongHint(item->statusTip()); });
        connect(menu, &QMenu::aboutToHide, this, [this] { showLongHint({}); });
    }
}

// Each step that fails is reported and the rest still run, so that one bad value neither
// hides the other settings nor lets the next close overwrite them with defaults.
void TKalmoriaMainForm::FormCreate(const QString& appDir)
{
    // Both file names are built from the settings folder, so it has to be known before anything is
    // loaded.
    AppDir = TDirInfo::AddTrailingBackslash(
        appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir);
    m_settingsFolder = SettingsLocation::settingsFolder(AppDir);
    // The tags have to be in place before UpdateFontList reads them: an action without data would
    // give 0 through toInt, which is a charset and not a missing value.
    ShowAllFont->setData(kAllFonts);
    ShowJapaneseFont->setData(SHIFTJIS_CHARSET);
    ShowEnglishFont->setData(ANSI_CHARSET);
    ShowSignFont->setData(SYMBOL_CHARSET);
    ShowOtherFont->setData(kOtherFonts);
    Application::runReported([this] { restoreSettings(MemIniFile(settingsFileName())); });
    Application::runReported([this] { loadPreviewText(); });
    // Reads the size only after the restore has had its chance to set it.
    showSizeStatus();
    Application::runReported([this] { UpdateFontList(); });
}

void TKalmoriaMainForm::restoreSettings(const MemIniFile& settings)
{
    // Setting a check box from code runs no handler, so start-up refreshes only once.
    ShowRowFont->setChecked(
        settings.ReadBool(QStringLiteral("Show"), QStringLiteral("RowFont"), false));
    ShowTrueTypeOnly->setChecked(
        settings.ReadBool(QStringLiteral("Show"), QStringLiteral("TrueTypeOnly"), false));
    SetTopMost->setChecked(
        settings.ReadBool(QStringLiteral("Window"), QStringLiteral("TopMost"), false));
    // setChecked does not emit triggered, so the handler is called by hand to apply the restored
    // state to the window.
    SetTopMostClick();
    MiniPrevText = settings.ReadString(QStringLiteral("Preview"), QStringLiteral("MiniPrev"),
                                       QStringLiteral("ABC abc"));
    MiniPrevUseFont =
        settings.ReadBool(QStringLiteral("Preview"), QStringLiteral("MiniPrevUseFont"), false);
    Preview->setSize(
        settings.ReadInteger(QStringLiteral("Preview"), QStringLiteral("PreviewSize"), 12));
    // Comes last: a stored position outside the menu throws, and by then the other values have
    // been taken over.
    checkKindAt(settings.ReadInteger(QStringLiteral("Show"), QStringLiteral("Type"), 0));
}

// The position in the kind menu of the first checked kind, or -1 when none is checked.
int TKalmoriaMainForm::checkedKindPosition() const
{
    const QList<QAction*> items = KindMenu->actions();
    for (int position = 0; position < items.size(); ++position) {
        if (!items[position]->isSeparator() && items[position]->isChecked()) {
            return position;
        }
    }
    return -1;
}

// The separator at position 1 takes no check: ShowAllFont stays checked.
void TKalmoriaMainForm::checkKindAt(int position)
{
    const QList<QAction*> items = KindMenu->actions();
    // With the six entries of KindMenu, 0 to 5 pass, while -1 and 6 throw with the number in the
    // message.
    if (position < 0 || position >= items.size()) {
        throw Exception(
            QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(position));
    }
    if (!items[position]->isSeparator()) {
        // The exclusive group unchecks the former kind by itself.
        items[position]->setChecked(true);
    }
}

void TKalmoriaMainForm::loadPreviewText()
{
    // Without a saved file the built-in text remains. It also remains when load throws, because
    // the text is replaced only after load has returned.
    if (QFileInfo::exists(previewFileName())) {
        Preview->setPlainText(m_previewFile.load(previewFileName()));
    }
}

void TKalmoriaMainForm::showSizeStatus()
{
    // The number is read back from the preview, so a caller that changes the size has to do so
    // before calling this.
    StatusPanels[3]->setText(QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ:") + QString::number(Preview->Size()));
}

// The name is appended without a separator, so m_settingsFolder has to end with one. The same
// holds for previewFileName.
QString TKalmoriaMainForm::settingsFileName() const
{
    return m_settingsFolder + QStringLiteral("Kalmoria.ini");
}

QString TKalmoriaMainForm::previewFileName() const
{
    return m_settingsFolder + QStringLiteral("Preview.txt");
}

void TKalmoriaMainForm::FormClose()
{
    // The folder has to exist before either file is written. An exception from any step skips the
    // rest, so the list is cleared only after both files have been saved, and a window that stays
    // open after a failure still shows its fonts.
    SettingsLocation::makeSettingsFolder(m_settingsFolder);
    MemIniFile settings(settingsFileName());
    saveSettings(settings);
    settings.UpdateFile();
    m_previewFile.save(previewFileName(), Preview->toPlainText());
    ClearFontList();
}

void TKalmoriaMainForm::SessionEnding()
{
    if (m_saved) {
        return;
    }
    // Set before saving, so a commit request followed by a termination request tries only once,
    // even if that try failed. closeEvent then lets the window go without another attempt.
    m_saved = true;
    try {
        FormClose();
    } catch (const std::exception& error) {
        // Nobody is left to answer a message box: say it where the session logs it.
        qCritical("%s", error.what());
    }
}

void TKalmoriaMainForm::saveSettings(MemIniFile& settings) const
{
    settings.WriteBool(QStringLiteral("Show"), QStringLiteral("RowFont"), ShowRowFont->isChecked());
    settings.WriteBool(QStringLiteral("Show"), QStringLiteral("TrueTypeOnly"),
                       ShowTrueTypeOnly->isChecked());
    // With no kind checked, Type is not written here, so a value already in the settings file is
    // not replaced by -1, which checkKindAt would reject at the next start.
    if (const int checked = checkedKindPosition(); checked >= 0) {
        settings.WriteInteger(QStringLiteral("Show"), QStringLiteral("Type"), checked);
    }
    settings.WriteBool(QStringLiteral("Window"), QStringLiteral("TopMost"),
                       SetTopMost->isChecked());
    settings.WriteString(QStringLiteral("Preview"), QStringLiteral("MiniPrev"), MiniPrevText);
    settings.WriteBool(QStringLiteral("Preview"), QStringLiteral("MiniPrevUseFont"),
                       MiniPrevUseFont);
    settings.WriteInteger(QStringLiteral("Preview"), QStringLiteral("PreviewSize"),
                          Preview->Size());
}

// A close that cannot save is reported and the window stays, so the user can keep their
// text; a second failure in a row closes anyway, so nobody is trapped.
void TKalmoriaMainForm::closeEvent(QCloseEvent* event)
{
    // The data was already dealt with by SessionEnding or an earlier close, so the files are not
    // written again.
    if (m_saved) {
        event->accept();
        return;
    }
    try {
        FormClose();
        // Set only once FormClose has returned, unlike in SessionEnding, so that a failed close
        // can be tried again.
        m_saved = true;
    } catch (const std::exception& error) {
        Application::showException(error);
        // The first failure makes the count 1 and keeps the window open; the second makes it 2 and
        // falls through to the accept below.
        if (++m_failedCloses < 2) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TKalmoriaMainForm::UpdateFontList()
{
    // Lives until the method returns. Because endUpdate is declared later, it is destroyed first,
    // so the list has finished its update before the box goes away.
    MessageDialog waitBox(QStringLiteral("列挙中、しばらくお待ちください…。"), this);
    waitBox.setFont(font()); // the interface font, already matched: no search for a default
    waitBox.showAndPaint();

    // With no kind checked, m_tag keeps its last value, and the refresh lists the same kind as
    // before.
    if (const int checked = checkedKindPosition(); checked >= 0) {
        m_tag = KindMenu->actions()[checked]->data().toInt();
    }
    StatusPanels[1]->setText(kindStatusText(m_tag));
    // Has to come before the enumeration: EnumFontFamiliesFont skips names already in the list, so
    // a leftover row would keep its old charset and stay even if the filters now refuse it.
    ClearFontList();
    FontListItems->BeginUpdate();
    // The list is whole again even when the enumeration ends by an exception.
    const auto endUpdate = qScopeGuard([this] { FontListItems->EndUpdate(); });
    // DEFAULT_CHARSET sets no limit to one charset. The kind, vertical and TrueType filters are
    // applied to each reported family in the callback, which gets the form through bind_front.
    EnumerateFontFamilies(m_fontSource, DEFAULT_CHARSET, {}, 0,
                          std::bind_front(&TKalmoriaMainForm::EnumFontFamiliesFont, this));
}

void TKalmoriaMainForm::ClearFontList()
{
    FontListItems->Clear();
}

void TKalmoriaMainForm::EnumFontFamiliesFont(qint32, const TFont& Font, qint32 FontType, qint32)
{
    // On Windows, a leading "@" marks the variant of a family meant for vertical writing.
    if (!ShowRowFont->isChecked() && Font.Name.startsWith(QLatin1Char('@'))) {
        return;
    }
    // FontType is a set of bits, so the TrueType bit is tested by mask and other bits may be set
    // beside it.
    if (ShowTrueTypeOnly->isChecked() && !(FontType & TRUETYPE_FONTTYPE)) {
        return;
    }
    // A refused report leaves no trace. With the Japanese kind, a family reported first with
    // ANSI_CHARSET is passed over, and a later report with SHIFTJIS_CHARSET still adds it. With
    // all fonts shown, the first report that gets this far wins, and its charset stays with the
    // row.
    if (!kindAccepts(m_tag, Font.Charset) || FontListItems->Contains(Font.Name)) {
        return;
    }
    FontListItems->AddItem(Font.Name, TCharset(Font.Charset));
}

void TKalmoriaMainForm::ShowFontUpdate()
{
    UpdateFontList();
}

void TKalmoriaMainForm::SetTopMostClick()
{
    if (SetTopMost->isChecked()) {
        SetTopMostWindow(this);
    } else {
        SetNotTopMostWindow(this);
    }
}

void TKalmoriaMainForm::AppExitClick()
{
    // Goes through closeEvent, so leaving by the menu saves first and can be held back by a failed
    // save, just like closing the window.
    close();
}

int TKalmoriaMainForm::selectedRow() const
{
    // Throws instead of returning -1, so callers can use the row without a test. Pressing C with
    // nothing selected, for example, ends in the error box through reported.
    const QModelIndexList selected = FontList->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        throw Exception(QStringLiteral("リストのインデックスが範囲を超えています (-1)"));
    }
    return selected.first().row();
}

void TKalmoriaMainForm::FontListClick()
{
    const int row = selectedRow();
    const QString& name = FontListItems->Text(row);
    // The preview is set first because the constant's name below is looked up from the charset it
    // then holds.
    Preview->setFace(name, FontListItems->Object(row).Charset);
    FontNameLabel->setText(name);
    const QString constantName = charsetConstantName(Preview->Charset());
    // A charset without a constant name puts the family's name in the panel instead.
    StatusPanels[2]->setText(constantName.isEmpty() ? name : constantName);
}

bool TKalmoriaMainForm::FormMouseWheel(const QWheelEvent& event)
{
    if (FontList->hasFocus()) {
        return false;
    }
    // A positive turn makes the text smaller: from size 12, a delta of 120 asks for 11 and one of
    // -120 asks for 13.
    Preview->setSize(Preview->Size() - event.angleDelta().y() / 120);
    showSizeStatus();
    // Tells the event filter that the turn is used up, so the control under the pointer does not
    // scroll as well.
    return true;
}

void TKalmoriaMainForm::KindMenusClick()
{
    PlaySystemSound(QStringLiteral("CCSelect"), false);
    const QList<QAction*> items = KindMenu->actions();
    // Position 0 leads to 2, 2 to 3, and 5, the last of six, back to 0. With no kind checked
    // nothing moves and the list is merely refreshed.
    if (const int i = checkedKindPosition(); i >= 0) {
        // Past the last kind back to the first; from the first past the separator.
        const int next = i == items.size() - 1 ? 0 : (i == 0 ? 2 : i + 1);
        items[next]->setChecked(true); // runs no handler: those answer `triggered` only
    }
    UpdateFontList();
}

void TKalmoriaMainForm::OpenFontDirectoryClick()
{
    const TDirInfo dirInfo;
    ExecuteFile(dirInfo.GetSpecialFolderPath(CSIDL_FONTS), SW_SHOW, false);
}

void TKalmoriaMainForm::CopyToClipboardFontClick()
{
    QGuiApplication::clipboard()->setText(FontListItems->Text(selectedRow()));
}

void TKalmoriaMainForm::ENVClick()
{
    TOptionDialog dialog(this);
    // The dialog is a window of its own, which eventFilter passes over, so its hints reach panel 0
    // through this signal.
    connect(&dialog, &TOptionDialog::longHintChanged, this, &TKalmoriaMainForm::showLongHint);
    dialog.MiniPreviewStringEdit->setText(MiniPrevText);
    dialog.MiniPreviewFontName->setChecked(MiniPrevUseFont);
    dialog.FontSizeEdit->setValue(Preview->Size());
    // The dialog works on copies of the current values; anything but acceptance leaves the form as
    // it was.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    MiniPrevText = dialog.MiniPreviewStringEdit->text();
    MiniPrevUseFont = dialog.MiniPreviewFontName->isChecked();
    applyMiniPreview();
    Preview->setSize(dialog.FontSizeEdit->value());
    UpdateFontList();
    showSizeStatus();
}

void TKalmoriaMainForm::applyMiniPreview()
{
    // The delegate draws from its own copies of these two values and its setter repaints nothing,
    // hence the update of the viewport.
    FontListPainter->setMiniPreview(MiniPrevText, MiniPrevUseFont);
    FontList->viewport()->update();
}

// The columns follow the divider while it is dragged.
void TKalmoriaMainForm::FontsHeaderSectionTrack()
{
    // repaint draws at once, where update would wait for the event loop. The delegate reads the
    // section positions anew for each row, so nothing has to be passed on.
    FontList->viewport()->repaint();
}

void TKalmoriaMainForm::FontsHeaderSectionClick(int Section)
{
    // Sections are told apart by title. The untitled section 0 matches neither branch, so a click
    // there does nothing, and the titles of sections 1 and 2 have to stay different.
    const auto caption = [this](int section) {
        return FontsHeader->model()->headerData(section, Qt::Horizontal).toString();
    };
    if (caption(Section) == caption(2)) {
        // InputText gets a copy, so MiniPrevText is unchanged unless it returns true.
        QString text = MiniPrevText;
        if (InputText(QStringLiteral("ミニプレビュー用文章を指定してください。"), text)) {
            MiniPrevText = text;
            applyMiniPreview();
            UpdateFontList();
        }
    } else if (caption(Section) == caption(1)) {
        switchSorting();
    }
}

// The same rows come back, sorted or in the order they had; the first visible row and the
// selected row are restored by number, and no selection is reported.
void TKalmoriaMainForm::switchSorting()
{
    // An invalid index has row -1, so for an empty list both numbers are -1 and the two restoring
    // steps are skipped.
    const int topRow = FontList->indexAt(QPoint(0, 0)).row();
    const QModelIndexList selected = FontList->selectionModel()->selectedRows();
    const int selectedRow = selected.isEmpty() ? -1 : selected.first().row();
    // Row numbers are kept, not names: if row 3 was selected, row 3 is selected again, whichever
    // family now stands there.
    FontListItems->SetSorted(!FontListItems->Sorted());
    if (topRow >= 0) {
        FontList->scrollTo(FontListItems->index(topRow), QAbstractItemView::PositionAtTop);
    }
    if (selectedRow >= 0) {
        // Blocking the signals keeps FontListClick from running, but the view does not hear of the
        // change either; the update at the end redraws the rows for it.
        const QSignalBlocker quiet(FontList->selectionModel());
        FontList->selectionModel()->setCurrentIndex(FontListItems->index(selectedRow),
                                                    QItemSelectionModel::ClearAndSelect);
    }
    FontList->viewport()->update();
}

void TKalmoriaMainForm::showLongHint(const QString& hint)
{
    StatusPanels[0]->setText(hint);
}

bool TKalmoriaMainForm::isMenuShortcut(const QKeyCombination& key) const
{
    const QKeySequence pressed(key);
    // These are the actions given a shortcut in createActions. A shortcut added to another action
    // needs an entry here too, or a focused text control can claim its key first.
    for (const QAction* item : {RefreshFonts, CopyToClipbordFontMenu, SetTopMost}) {
        if (item->isEnabled() && item->shortcut() == pressed) {
            return true;
        }
    }
    return false;
}

bool TKalmoriaMainForm::event(QEvent* event)
{
    // Panel 0 is written by the hint routing alone, never by QMainWindow's status messages.
    if (event->type() == QEvent::StatusTip) {
        // QMainWindow would show the tip as a temporary status bar message, which covers the
        // panels while it lasts.
        return true;
    }
    return QMainWindow::event(event);
}

bool TKalmoriaMainForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Installed on the application, the filter also sees events of other objects. Dialogs and open
    // menus are windows of their own, so their events pass through untouched, as do those of
    // objects that are not widgets.
    if (!widget || widget->window() != this) {
        return false;
    }
    if (event->type() == QEvent::Enter) {
        showLongHint(longHintOf(widget));
    } else if (event->type() == QEvent::Wheel && !m_forwardingWheel) {
        // A turn goes to the focused control first, wherever the pointer is.
        if (FontList->hasFocus()) {
            // The forwarded event comes through this same filter again. The flag lets that second
            // pass go on to the list instead of being forwarded without end, and the rollback
            // restores it on the way out.
            const QScopedValueRollback forwarding(m_forwardingWheel, true);
            QApplication::sendEvent(FontList->viewport(), event);
            return true;
        }
        return FormMouseWheel(*static_cast<QWheelEvent*>(event));
    } else if (event->type() == QEvent::KeyPress && watched == FontList &&
               FontListItems->Count() == 0 &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        // The typing search of an empty list still reports a selection, of no row.
        reported (&TKalmoriaMainForm::FontListClick)();
    } else if (event->type() == QEvent::ShortcutOverride) {
        // Menu shortcuts come before the focused control, even the plain C key in a text field.
        return isMenuShortcut(static_cast<QKeyEvent*>(event)->keyCombination());
    }
    // The event goes on to its target. The Enter and Backspace branches end here too, so they only
    // add to the usual handling.
    return false;
}
