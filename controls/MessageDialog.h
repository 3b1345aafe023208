#pragma once

#include <QDialog>
#include <QPointer>

// A modeless information box without buttons, such as the one shown while work runs on the
// GUI thread. One box may be shown for each run of the work: its window is made only once.
class MessageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MessageDialog(const QString& text, QWidget* parent = nullptr);
    ~MessageDialog() override;

    // Shows the box centred on the screen and paints it before returning, since the caller
    // is about to keep the event loop busy.
    void showAndPaint();
    // Hides the box and gives the activation back to the window that had it.
    void dismiss();

private:
    QPointer<QWidget> m_previouslyActive;
};
