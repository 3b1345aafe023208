/*
 * Delivers events inside a catch for std::exception and reports what escapes through
 * showException(), which runReported() shares. A static flag picks the route: a modal box, or a
 * line on stderr once setUnattended() has run. Open boxes are listed so that setUnattended() can
 * reach them.
 */
#include "Application.h"

#include "ApplicationStyle.h"
#include "ErrorBoxText.h"
#include "MessageSign.h"

#include <QList>
#include <QMessageBox>

#include <cstdio>

namespace {

bool s_unattended = false;
QList<QMessageBox*> s_openBoxes;

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setStyle(new ApplicationStyle);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(error);
    }
    return false;
}

void Application::showException(const std::exception& error)
{
    if (s_unattended) {
        std::fprintf(stderr, "kalmoria: %s\n", error.what());
        std::fflush(stderr);
        return;
    }
    QMessageBox box(QMessageBox::Critical, applicationDisplayName(),
                    errorBoxText(QString::fromUtf8(error.what())), QMessageBox::Ok);
    MessageSign::replaceIcon(&box);
    // exec() runs a nested event loop, so another error can open a second box meanwhile. The list
    // holds addresses of locals, removed before each box goes.
    s_openBoxes.append(&box);
    box.exec();
    s_openBoxes.removeOne(&box);
}

void Application::setUnattended()
{
    s_unattended = true;
    // done() only ends a box's loop; its entry leaves the list after exec() returns, not during
    // this walk.
    for (QMessageBox* box : std::as_const(s_openBoxes)) {
        box->done(QMessageBox::Ok);
    }
}

void Application::runReported(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        showException(error);
    }
}
