#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// What the options dialog edits.
struct Options
{
    QString sampleText;
    bool sampleUsesFamilyName = false;
    int previewSize = 0;
};

// The options dialog: a fixed layout of controls, filled from the options it is given and
// read back into them when it closes with OK.
class OptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OptionsDialog(const Options& options, QWidget* parent = nullptr);

    Options options() const;

Q_SIGNALS:
    // The status text of the control that the mouse has just entered or returned to;
    // empty where no control on the way up to the dialog has one.
    void longHintChanged(const QString& hint);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpWindow();
    void setUpControls();
    void fitCaptions();
    void centreOnScreen();
    void setUpTips();
    void followPalette();
    void setKeyboardOrder();
    bool focusGroupEdit(QObject* group);

    QPushButton* m_ok;
    QPushButton* m_cancel;
    QGroupBox* m_sizeGroup;
    QSpinBox* m_sizeEdit;
    QGroupBox* m_sampleGroup;
    QLineEdit* m_sampleEdit;
    QCheckBox* m_useFamilyName;
    QFrame* m_bevel = nullptr;
};
