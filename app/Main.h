#pragma once

#include "Font.h"
#include "TextFile.h"

#include <QMainWindow>

class FontFamilySource;
class FontListDelegate;
class FontListModel;
class FontListView;
class QAction;
class QActionGroup;
class QCheckBox;
class QFrame;
class QHeaderView;
class QLabel;
class QListView;
class QMenu;
class PreviewMemo;
class MemIniFile;
class PanelSplitter;
class QToolButton;
class QWheelEvent;
class TBevelLabel;

// The main window: the font list on the left, the preview of the selected family on the
// right, and the status bar below them.
class TKalmoriaMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // `appDir` holds the settings files; empty for the folder of the executable.
    explicit TKalmoriaMainForm(FontFamilySource& fontSource, const QString& appDir = {},
                               QWidget* parent = nullptr);
    explicit TKalmoriaMainForm(QWidget* parent = nullptr);
    ~TKalmoriaMainForm() override;

    // The kind tag that the last refresh used.
    qint32 Tag() const { return m_tag; }

    void UpdateFontList();
    void ClearFontList();
    void EnumFontFamiliesFont(qint32 lParam, const TFont& Font, qint32 FontType, qint32 Reserved);
    void ShowFontUpdate();
    void SetTopMostClick();
    void AppExitClick();
    void FontListClick();
    void KindMenusClick();
    void OpenFontDirectoryClick();
    void CopyToClipboardFontClick();
    void ENVClick();
    void FontsHeaderSectionTrack();
    void FontsHeaderSectionClick(int Section);
    // The desktop session or the system is ending the program: save as a close would, once,
    // without asking anything.
    void SessionEnding();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createFontPanel();
    void createViewPanel();
    void createStatusBar();
    void createLayout();
    void connectHandlers();
    template <typename... Args> auto reported(void (TKalmoriaMainForm::*handler)(Args...));
    void FormCreate(const QString& appDir);
    void FormClose();
    void restoreSettings(const MemIniFile& settings);
    void checkKindAt(int position);
    int checkedKindPosition() const;
    void saveSettings(MemIniFile& settings) const;
    void loadPreviewText();
    void showSizeStatus();
    void applyMiniPreview();
    void switchSorting();
    QString settingsFileName() const;
    QString previewFileName() const;

    // Answers whether the turn was consumed.
    bool FormMouseWheel(const QWheelEvent& event);
    int selectedRow() const;
    QAction* newAction(const QString& name, const QString& caption, const QString& hint);
    void showLongHint(const QString& hint);
    bool isMenuShortcut(const QKeyCombination& key) const;

    FontFamilySource& m_fontSource;
    qint32 m_tag = 0;
    QString AppDir;
    QString m_settingsFolder; // AppDir, or the user's configuration folder for an installed copy
    QString MiniPrevText;
    bool MiniPrevUseFont = false;
    TextFile m_previewFile;
    int m_failedCloses = 0;
    bool m_saved = false;
    bool m_forwardingWheel = false;

    QFrame* FontPanel = nullptr;
    TBevelLabel* Label1 = nullptr;
    QHeaderView* FontsHeader = nullptr;
    FontListView* FontList = nullptr;
    FontListDelegate* FontListPainter = nullptr;
    FontListModel* FontListItems = nullptr;
    QCheckBox* ShowRowFont = nullptr;
    QCheckBox* ShowTrueTypeOnly = nullptr;
    QToolButton* KindMenus = nullptr;
    PanelSplitter* Splitter = nullptr;
    QFrame* ViewPanel = nullptr;
    TBevelLabel* FontNameLabel = nullptr;
    PreviewMemo* Preview = nullptr;
    QList<QLabel*> StatusPanels;

    QMenu* FileMenu = nullptr;
    QMenu* OptionMenu = nullptr;
    QMenu* KindMenu = nullptr;
    QAction* RefreshFonts = nullptr;
    QAction* OpenFontDirectory = nullptr;
    QAction* CopyToClipbordFontMenu = nullptr;
    QAction* AppExit = nullptr;
    QAction* ENV = nullptr;
    QAction* SetTopMost = nullptr;
    QActionGroup* KindGroup = nullptr;
    QAction* ShowAllFont = nullptr;
    QAction* N1 = nullptr;
    QAction* ShowJapaneseFont = nullptr;
    QAction* ShowEnglishFont = nullptr;
    QAction* ShowSignFont = nullptr;
    QAction* ShowOtherFont = nullptr;
};
