#pragma once

#include <QDialog>
#include <QPointer>

// A modeless information box without buttons, such as the one shown while work runs on the
// GUI thread. It closes when destroyed, so an exception cannot leave it on screen.
class MessageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MessageDialog(const QString& text, QWidget* parent = nullptr);
    ~MessageDialog() override;

    // Shows the box centred on the screen and paints it before returning, since the caller
    // is about to keep the event loop busy.
    void showAndPaint();

private:
    QPointer<QWidget> m_previouslyActive;
};
