#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Runs `work`, closing every error box it shows; answers the boxes' texts.
inline QStringList errorBoxesOf(const std::function<void()>& work)
{
    QStringList texts;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                texts.append(box->text());
                box->accept();
            }
        }
    });
    closer.start(20);
    work();
    return texts;
}
