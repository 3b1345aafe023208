#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kalmoria"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kalmoria"));
    window.resize(523, 409);
    window.show();
    return QApplication::exec();
}
