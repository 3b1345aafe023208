#include "AppIcon.h"
#include "Application.h"
#include "FontconfigFamilySource.h"
#include "MainWindow.h"
#include "PlatformStart.h"
#include "StartupTrace.h"
#include "TerminationSignals.h"

#include <QScreen>

int main(int argc, char* argv[])
{
    PlatformStart::prepare();
    Application app(argc, argv);
    PlatformStart::finish();
    // No display name: Qt would append it to every window title that lacks it, and boxes
    // captioned with applicationDisplayName() get the application name instead.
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

    // Log-off, shutdown and termination save the user's work before the program ends; a
    // save that fails at a signal ends it with status 1. exit(), not quit(): quit() would
    // close the window, whose close would save again and could stay open.
    const auto endNow = [&window] { Application::exit(window.saveForSessionEnd() ? 0 : 1); };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     &MainWindow::saveForSessionEnd);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, endNow);
    return Application::exec();
}
