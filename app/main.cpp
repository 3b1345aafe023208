#include "AppIcon.h"
#include "Application.h"
#include "FontconfigFamilySource.h"
#include "MainWindow.h"
#include "PlatformStart.h"
#include "QtFonts.h"
#include "RememberedFamilySource.h"
#include "StartupTrace.h"
#include "TerminationSignals.h"

#include <QTimer>

int main(int argc, char* argv[])
{
    PlatformStart::prepare();
    Application app(argc, argv);
    // No display name: Qt would append it to every window title that lacks it, and boxes
    // captioned with applicationDisplayName() get the application name instead.
    Application::setApplicationName(QStringLiteral("Kalmoria"));
    Application::setDesktopFileName(QStringLiteral("kalmoria"));
    Application::setWindowIcon(applicationIcon());
    // Log-off, shutdown and termination save the user's work before the program ends; a
    // save that fails at a signal ends it with status 1. exit(), not quit(): quit() would
    // close the window, whose close would save again and could stay open. Listened for from
    // the start: one that comes while the program starts closes its error boxes and is kept
    // until the window can save, or ends it when the start does not go on (TerminationSignals).
    MainWindow* ready = nullptr;
    bool endRequested = false;
    const auto endNow = [&ready] { Application::exit(ready->saveForSessionEnd() ? 0 : 1); };
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app,
                     [&ready, &endRequested, &endNow] {
                         if (ready) {
                             endNow();
                         } else {
                             endRequested = true;
                             Application::setUnattended();
                         }
                     });
    PlatformStart::finish();

    QtFonts::start(); // before the first widget
    // The families are remembered between runs; when they must be listed, the code page bits
    // are read on a thread of their own while the window is built.
    FontconfigFamilySource installed;
    RememberedFamilySource fonts(installed, FamilyRecordCache::defaultPath());
    fonts.prefetch();
    MainWindow window(fonts); // starts up while still hidden
    StartupTrace::watch(&window);
    window.show();

    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     &MainWindow::saveForSessionEnd);
    ready = &window;
    termination.startUpDone();
    if (endRequested) {
        QTimer::singleShot(0, &window, endNow);
    }
    return Application::exec();
}
