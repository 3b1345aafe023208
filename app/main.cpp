#include "AppIcon.h"
#include "Application.h"
#include "FontconfigFamilySource.h"
#include "MainWindow.h"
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

    // The code page bits are read on a thread of their own while the window is built.
    FontconfigFamilySource fonts;
    fonts.prefetch();
    MainWindow window(fonts); // starts up while still hidden
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    StartupTrace::watch(&window);
    window.show();

    // Log-off, shutdown and termination save the user's work before the program ends.
    const auto endNow = [&window] {
        window.saveForSessionEnd();
        Application::quit();
    };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     &MainWindow::saveForSessionEnd);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, endNow);
    return Application::exec();
}
