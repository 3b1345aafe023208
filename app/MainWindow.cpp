#include "MainWindow.h"

#include "Application.h"
#include "Charsets.h"
#include "EventSound.h"
#include "FileLauncher.h"
#include "FontEnumeration.h"
#include "FontListFill.h"
#include "FontListModel.h"
#include "FontListPanel.h"
#include "FontListView.h"
#include "Hints.h"
#include "InputPrompt.h"
#include "KindFilter.h"
#include "KindMenu.h"
#include "MessageDialog.h"
#include "OptionsDialog.h"
#include "PanelSplitter.h"
#include "PreviewEdit.h"
#include "PreviewPanel.h"
#include "SessionFiles.h"
#include "SpecialFolders.h"
#include "StatusBar.h"
#include "StaysOnTop.h"
#include "WheelRouter.h"
#include "WindowSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>

#include <malloc.h>

namespace {

// A menu item's hint is "|" and its long part.
QAction* newAction(const QString& name, const QString& caption, const QString& hint,
                   QObject* parent)
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(name);
    action->setStatusTip(hint);
    return action;
}

} // namespace

MainWindow::MainWindow(FontFamilySource& fonts, const QString& appDir, QWidget* parent)
    : QMainWindow(parent), m_fonts(fonts), m_files(appDir)
{
    setObjectName(QStringLiteral("KalmoriaMainForm"));
    setWindowTitle(QStringLiteral("Kalmoria"));

    createActions();
    createMenus();
    m_fontPanel = new FontListPanel;
    m_previewPanel = new PreviewPanel;
    m_preview = m_previewPanel->preview();
    createStatusBar();
    createLayout();
    // One box for every refresh: its window is made once, not at each F5.
    m_waitBox = new MessageDialog(QStringLiteral("列挙中、しばらくお待ちください…。"), this);
    connectActions();
    connectControls();
    qApp->installEventFilter(this);

    startUp();
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

void MainWindow::createActions()
{
    m_refresh = newAction(QStringLiteral("RefreshFonts"), QStringLiteral("更新(&R)"), {}, this);
    m_refresh->setShortcut(Qt::Key_F5);
    m_openFontFolder =
        newAction(QStringLiteral("OpenFontDirectory"), QStringLiteral("フォントフォルダを開く(&O)"),
                  QStringLiteral("Fontsフォルダを開きます。"), this);
    m_copyFamilyName = newAction(
        QStringLiteral("CopyToClipbordFontMenu"), QStringLiteral("フォント名のコピー(&C)"),
        QStringLiteral("フォントの名前をクリップボードにコピーします。"), this);
    m_copyFamilyName->setShortcut(Qt::Key_C);
    m_exit = newAction(QStringLiteral("AppExit"), QStringLiteral("終了(&E)"),
                       QStringLiteral("Kalmoriaを終了します。"), this);
    m_options = newAction(QStringLiteral("ENV"), QStringLiteral("環境設定(&E)"),
                          QStringLiteral("プレビュー文字列サイズなどの設定をします。"), this);
    // Under Wayland the command only keeps its setting; the hint says where the user can
    // ask the compositor instead, rather than leave a command that silently does nothing.
    m_staysOnTop = newAction(
        QStringLiteral("SetTopMost"), QStringLiteral("常に手前表示(&T)"),
        canStayOnTop()
            ? QStringLiteral("Kalmoriaを最前面に表示します。")
            : QStringLiteral(
                  "Wayland では最前面表示をデスクトップが決めます。"
                  "ウィンドウメニュー(GNOME は Alt+Space、KDE は Alt+F3)から指定してください。"),
        this);
    m_staysOnTop->setShortcut(Qt::CTRL | Qt::Key_T);
    m_staysOnTop->setCheckable(true);
}

void MainWindow::createMenus()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    m_fileMenu->setObjectName(QStringLiteral("FileMenu"));
    m_fileMenu->addActions({m_refresh, m_openFontFolder, m_copyFamilyName});
    m_fileMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    m_fileMenu->addAction(m_exit);
    m_optionMenu = menuBar()->addMenu(QStringLiteral("設定(&O)"));
    m_optionMenu->setObjectName(QStringLiteral("OptionMenu"));
    m_optionMenu->addActions({m_options, m_staysOnTop});
    m_kindMenu = new KindMenu(this);
}

void MainWindow::createStatusBar()
{
    m_statusBar = new StatusBar(this);
    setStatusBar(m_statusBar);
}

void MainWindow::createLayout()
{
    m_splitter = new PanelSplitter;
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    m_splitter->setHandleWidth(2);
    m_splitter->setPanels(m_fontPanel, m_previewPanel);
    setCentralWidget(m_splitter);

    // The client area is 523 by 409 below the menu bar, wider by what the font panel's title
    // strip needs beyond its 199 pixels to show its captions whole.
    const int panelWidth = m_fontPanel->titleStripWidth();
    const int viewWidth = 523 - FontListPanel::DesignWidth - 2;
    resize(panelWidth + 2 + viewWidth, 409 + menuBar()->sizeHint().height());
    m_splitter->setSizes({panelWidth, viewWidth});
    m_fontPanel->list()->setFocus();
}

// Qt's event dispatch is not made for exceptions to pass through it: a handler's error is
// shown where it leaves the handler, in the application's error box, and the program goes on.
template <typename... Args> auto MainWindow::reported(void (MainWindow::*handler)(Args...))
{
    return [this, handler](Args... args) {
        Application::runReported([&] { (this->*handler)(args...); });
    };
}

void MainWindow::connectActions()
{
    connect(m_kindMenu, &KindMenu::kindChosen, this, reported(&MainWindow::refreshFontList));
    connect(m_refresh, &QAction::triggered, this, reported(&MainWindow::refreshFontList));
    connect(m_openFontFolder, &QAction::triggered, this, reported(&MainWindow::openFontFolder));
    connect(m_copyFamilyName, &QAction::triggered, this, reported(&MainWindow::copyFamilyName));
    connect(m_exit, &QAction::triggered, this, &QWidget::close);
    connect(m_options, &QAction::triggered, this, reported(&MainWindow::editOptions));
    connect(m_staysOnTop, &QAction::triggered, this, reported(&MainWindow::applyStaysOnTop));
}

void MainWindow::connectControls()
{
    connect(m_fontPanel, &FontListPanel::filterClicked, this,
            reported(&MainWindow::refreshFontList));
    connect(m_fontPanel, &FontListPanel::kindButtonClicked, this, reported(&MainWindow::stepKind));
    connect(m_fontPanel, &FontListPanel::kindMenuRequested, this,
            [this] { m_kindMenu->popup(QCursor::pos()); });
    connect(m_fontPanel, &FontListPanel::sampleTextRequested, this,
            reported(&MainWindow::askSampleText));
    connect(m_fontPanel, &FontListPanel::rowChosen, this,
            reported(&MainWindow::showSelectedFamily));
    connect(m_preview, &PreviewEdit::pointSizeChanged, this, &MainWindow::showSizeStatus);
    new WheelRouter(this, m_fontPanel->list(), m_preview);
    auto* hints = new HintRouter(this);
    hints->followMenu(m_fileMenu);
    hints->followMenu(m_optionMenu);
    hints->followMenu(m_kindMenu);
    connect(hints, &HintRouter::longHintChanged, m_statusBar, &StatusBar::showStatusTip);
}

// Each step that fails is reported and the rest still run, so that one bad value neither
// hides the other settings nor lets the next close overwrite them with defaults.
void MainWindow::startUp()
{
    Application::runReported([this] { restoreSettings(m_files.readSettings()); });
    Application::runReported([this] {
        if (const std::optional<QString> text = m_files.readPreviewText()) {
            m_preview->setPlainText(*text);
        }
    });
    m_files.startedWith(currentSettings(), m_preview->toPlainText());
    showSizeStatus();
    Application::runReported([this] { refreshFontList(); });
}

// Setting a check box from code runs no handler, so start-up refreshes only once. The kind
// comes last: a position that names no item is reported after the rest is restored.
void MainWindow::restoreSettings(const WindowSettings& settings)
{
    m_fontPanel->setShowsVertical(settings.showVertical);
    m_fontPanel->setTrueTypeOnly(settings.trueTypeOnly);
    m_staysOnTop->setChecked(settings.topMost);
    applyStaysOnTop();
    setSample(settings.sampleText, settings.sampleUsesFamilyName);
    m_preview->setPointSize(settings.previewSize);
    m_kindMenu->checkAt(settings.kindPosition.value_or(0));
}

WindowSettings MainWindow::currentSettings() const
{
    WindowSettings settings;
    settings.showVertical = m_fontPanel->showsVertical();
    settings.trueTypeOnly = m_fontPanel->trueTypeOnly();
    const int checked = m_kindMenu->checkedPosition();
    settings.kindPosition = checked >= 0 ? std::optional(checked) : std::nullopt;
    settings.topMost = m_staysOnTop->isChecked();
    settings.sampleText = m_sampleText;
    settings.sampleUsesFamilyName = m_sampleUsesFamilyName;
    settings.previewSize = m_preview->pointSize();
    return settings;
}

// The program may go on afterwards (a log-out that is cancelled), so nothing is cleared and
// nothing keeps a later close from saving what is there then.
bool MainWindow::saveForSessionEnd()
{
    const SaveOutcome outcome = m_files.save(currentSettings(), m_preview->toPlainText());
    outcome.print();
    return !outcome.failed();
}

// A close that cannot save keeps the window unless the user says to end all the same: the
// text can still be copied elsewhere or the disk freed, and the next close tries again. A
// close that can never save (a file in the settings folder's place) then traps nobody.
void MainWindow::closeEvent(QCloseEvent* event)
{
    const SaveOutcome outcome = m_files.save(currentSettings(), m_preview->toPlainText());
    if (!outcome.confirmClose()) {
        event->ignore();
        return;
    }
    m_fontPanel->rows().clear();
    event->accept();
}

void MainWindow::refreshFontList()
{
    m_waitBox->showAndPaint();
    const auto dismissWaitBox = qScopeGuard([this] { m_waitBox->dismiss(); });

    m_kind = m_kindMenu->checkedKind(m_kind);
    m_statusBar->showKind(m_kind);
    // The listing's transient heap goes back to the system once the list is whole again.
    const auto returnHeap = qScopeGuard([] { malloc_trim(0); });
    FontListFill fill(m_fontPanel->rows(), KindFilter(m_kind, m_fontPanel->showsVertical(),
                                                      m_fontPanel->trueTypeOnly()));
    enumerateFontFamilies(m_fonts, DEFAULT_CHARSET, {},
                          [&fill](const FontReport& report) { fill.add(report); });
}

void MainWindow::applyStaysOnTop()
{
    setStaysOnTop(this, m_staysOnTop->isChecked());
}

void MainWindow::showSelectedFamily()
{
    const int row = m_fontPanel->selectedRow();
    const FontListModel& rows = m_fontPanel->rows();
    const QString& family = rows.family(row);
    m_previewPanel->showFamily(family, rows.charset(row), rows.face(row));
    m_statusBar->showCharset(rows.charset(row), family);
}

void MainWindow::stepKind()
{
    EventSound::play(QStringLiteral("CCSelect"), false);
    m_kindMenu->checkNext();
    refreshFontList();
}

void MainWindow::openFontFolder()
{
    FileLauncher::openOrReport(SpecialFolders::path(SpecialFolders::Fonts));
}

void MainWindow::copyFamilyName()
{
    QGuiApplication::clipboard()->setText(m_fontPanel->rows().family(m_fontPanel->selectedRow()));
}

void MainWindow::editOptions()
{
    OptionsDialog dialog({m_sampleText, m_sampleUsesFamilyName, m_preview->pointSize()}, this);
    connect(&dialog, &OptionsDialog::longHintChanged, m_statusBar, &StatusBar::showStatusTip);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const Options chosen = dialog.options();
    setSample(chosen.sampleText, chosen.sampleUsesFamilyName);
    m_preview->setPointSize(chosen.previewSize);
    refreshFontList();
    showSizeStatus();
}

void MainWindow::askSampleText()
{
    QString text = m_sampleText;
    if (InputPrompt::ask(QStringLiteral("ミニプレビュー用文章を指定してください。"), text)) {
        setSample(text, m_sampleUsesFamilyName);
        refreshFontList();
    }
}

void MainWindow::setSample(const QString& text, bool useFamilyName)
{
    m_sampleText = text;
    m_sampleUsesFamilyName = useFamilyName;
    m_fontPanel->setSample(text, useFamilyName);
}

void MainWindow::showSizeStatus()
{
    m_statusBar->showPointSize(m_preview->pointSize());
}

bool MainWindow::isMenuShortcut(const QKeyCombination& key) const
{
    const QKeySequence pressed(key);
    for (const QAction* item : {m_refresh, m_copyFamilyName, m_staysOnTop}) {
        if (item->isEnabled() && item->shortcut() == pressed) {
            return true;
        }
    }
    return false;
}

bool MainWindow::event(QEvent* event)
{
    // Panel 0 is written by the hint routing alone, never by QMainWindow's status messages.
    if (event->type() == QEvent::StatusTip) {
        return true;
    }
    // The size grip counts only once the window is shown, and the window is centred as it
    // finally is: the show comes before the window reaches the screen.
    if (event->type() == QEvent::Show) {
        m_statusBar->fitWindow();
        if (!std::exchange(m_shown, true)) {
            centreOnScreen();
        }
    }
    return QMainWindow::event(event);
}

void MainWindow::centreOnScreen()
{
    if (const QScreen* shownOn = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(shownOn->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Menu shortcuts come before the focused control, even the plain C key in a text field.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return event->type() == QEvent::ShortcutOverride && widget && widget->window() == this &&
           isMenuShortcut(static_cast<QKeyEvent*>(event)->keyCombination());
}
