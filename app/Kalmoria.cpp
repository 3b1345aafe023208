/*
 * Starts the program: the application object comes first, then the main form, which loads its
 * settings and fonts while being constructed, is centred on the primary screen and shown. A commit
 * request from the session only saves the form's data, while a termination request saves and then
 * quits the event loop.
 */
#include "AppIcon.h"
#include "Application.h"
#include "Main.h"
#include "StartupTrace.h"
#include "TerminationSignals.h"

#include <QScreen>

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    Application::setApplicationDisplayName(QStringLiteral("Kalmoria"));
    Application::setApplicationName(QStringLiteral("Kalmoria"));
    Application::setDesktopFileName(QStringLiteral("kalmoria"));
    Application::setWindowIcon(applicationIcon());

    TKalmoriaMainForm window; // starts up while still hidden
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    StartupTrace::watch(&window);
    window.show();

    // Log-off, shutdown and termination save the user's work before the program ends.
    const auto endNow = [&window] {
        // Saving first marks the form as saved, so a close event during the quit is accepted at
        // once.
        window.SessionEnding();
        Application::quit();
    };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     &TKalmoriaMainForm::SessionEnding);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, endNow);
    return Application::exec();
}
