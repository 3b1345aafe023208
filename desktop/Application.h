#pragma once

#include <QApplication>

#include <functional>

// The application object: an exception that escapes an event handler is shown in a message
// box titled with the application's title, and the event loop goes on; once nobody may be
// left to answer one (setUnattended()), it goes to stderr instead.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    static void showException(const std::exception& error);
    // Runs `work`; an exception that leaves it is shown as the event loop would show it.
    static void runReported(const std::function<void()>& work);
    // The session or a signal is ending the program: the error boxes open now close, and
    // later errors are written to stderr.
    static void setUnattended();
};
