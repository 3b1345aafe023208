#pragma once

#include <QApplication>

#include <functional>

// The application object: an exception that escapes an event handler is shown in a message
// box titled with the application's title, and the event loop goes on.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    static void showException(const std::exception& error);
    // Runs `work`; an exception that leaves it is shown as the event loop would show it.
    static void runReported(const std::function<void()>& work);
};
