#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Runs `work`, closing every error box it shows; returns the boxes' texts. A box that offers
// a button captioned `answer` is answered with a click on it, as the user would.
inline QStringList errorBoxesOf(const std::function<void()>& work, const QString& answer = {})
{
    QStringList texts;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                texts.append(box->text());
                QAbstractButton* chosen = nullptr;
                for (QAbstractButton* button : box->buttons()) {
                    chosen = button->text() == answer ? button : chosen;
                }
                if (chosen) {
                    chosen->click();
                } else {
                    box->accept();
                }
            }
        }
    });
    closer.start(20);
    work();
    return texts;
}
