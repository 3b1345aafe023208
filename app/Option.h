#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The options dialog: a fixed layout of controls that the main window fills, shows
// modally and reads back when it closes with OK.
class TOptionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TOptionDialog(QWidget* parent = nullptr);

    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QGroupBox* FontSize;
    QSpinBox* FontSizeEdit;
    QFrame* Bevel;
    QGroupBox* MiniPreviewString;
    QLineEdit* MiniPreviewStringEdit;
    QCheckBox* MiniPreviewFontName;

Q_SIGNALS:
    // The status text of the control that the mouse has just entered or returned to;
    // empty where no control on the way up to the dialog has one.
    void longHintChanged(const QString& hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpWindow();
    void setUpControls();
    void setHints();
    void setKeyboardOrder();
    void watchMouseForHints();
    bool focusGroupEdit(QObject* group);
};
