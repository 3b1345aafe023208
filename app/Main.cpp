#include "Main.h"

TKalmoriaMainForm::TKalmoriaMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("KalmoriaMainForm"));
    setWindowTitle(QStringLiteral("Kalmoria"));
    resize(523, 409);
}
