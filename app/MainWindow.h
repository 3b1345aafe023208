#pragma once

#include "SessionFiles.h"

#include <QMainWindow>

class FontFamilySource;
class FontListPanel;
class KindMenu;
class MessageDialog;
class PanelSplitter;
class PreviewEdit;
class PreviewPanel;
class QAction;
class QMenu;
class StatusBar;
struct WindowSettings;

// The main window: the font list on the left, the preview of the selected family on the
// right, and the status bar below them. It wires its parts together, keeps the settings
// and preview files, and lets menu shortcuts come before the focused control.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // `appDir` is the executable's folder, where the settings files live unless the program
    // is installed; empty for the folder of the running executable.
    explicit MainWindow(FontFamilySource& fonts, const QString& appDir = {},
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The kind that the last refresh used.
    qint32 kind() const { return m_kind; }

    void refreshFontList();
    // The desktop session or the system is ending the program: save as a close would, without
    // asking anything; false when a file could not be saved.
    bool saveForSessionEnd();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createStatusBar();
    void createLayout();
    void connectActions();
    void connectControls();
    template <typename... Args> auto reported(void (MainWindow::*handler)(Args...));

    void startUp();
    void restoreSettings(const WindowSettings& settings);
    WindowSettings currentSettings() const;

    void applyStaysOnTop();
    void showSelectedFamily();
    void centreOnScreen();
    void stepKind();
    void openFontFolder();
    void copyFamilyName();
    void editOptions();
    void askSampleText();
    void setSample(const QString& text, bool useFamilyName);
    void showSizeStatus();
    bool isMenuShortcut(const QKeyCombination& key) const;

    FontFamilySource& m_fonts;
    qint32 m_kind = 0;
    QString m_sampleText;
    bool m_sampleUsesFamilyName = false;
    SessionFiles m_files;
    bool m_shown = false; // once: the first show centres the window

    FontListPanel* m_fontPanel = nullptr;
    PanelSplitter* m_splitter = nullptr;
    PreviewPanel* m_previewPanel = nullptr;
    PreviewEdit* m_preview = nullptr;
    StatusBar* m_statusBar = nullptr;
    MessageDialog* m_waitBox = nullptr;

    QMenu* m_fileMenu = nullptr;
    QMenu* m_optionMenu = nullptr;
    KindMenu* m_kindMenu = nullptr;
    QAction* m_refresh = nullptr;
    QAction* m_openFontFolder = nullptr;
    QAction* m_copyFamilyName = nullptr;
    QAction* m_exit = nullptr;
    QAction* m_options = nullptr;
    QAction* m_staysOnTop = nullptr;
};
