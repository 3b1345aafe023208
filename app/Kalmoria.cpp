#include "Main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kalmoria"));
    TKalmoriaMainForm window;
    window.show();
    return QApplication::exec();
}
