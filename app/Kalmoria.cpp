#include "AppIcon.h"
#include "Application.h"
#include "Main.h"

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
    window.show();
    return Application::exec();
}
