// A bare Qt window, the reference for Kalmoria's launch: with KALMORIA_TRACE=1 it prints
// the same "ready" line after its first paint. With --label it shows one line of Japanese
// text, which makes Qt load its font database and find fonts for the text.
#include "StartupTrace.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(523, 430);
    if (QApplication::arguments().contains(QStringLiteral("--label"))) {
        auto* label = new QLabel(QStringLiteral("フォントの一覧 Kalmoria"), &window);
        label->move(10, 10);
    }
    StartupTrace::watch(&window);
    window.show();
    return QApplication::exec();
}
