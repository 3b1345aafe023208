#pragma once

#include "InstalledFonts.h"
#include "MainWindow.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>

// One wheel event of `delta` units (positive: away from the user) over `target`.
inline void turnWheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The installed (fixture) fonts, counting enumerations.
class CountingSource final : public FontFamilySource
{
public:
    int calls = 0;
    QList<FontFamilyRecord> families() override
    {
        ++calls;
        return installedFonts().families();
    }
};

// A main window whose settings files live in a folder of its own.
class MainWindowFixture
{
public:
    explicit MainWindowFixture(const QByteArray& settings = {})
    {
        if (!settings.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("Kalmoria.ini")));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(settings);
            }
        }
        window = std::make_unique<MainWindow>(source, dir.path());
    }

    template <typename T> T* child(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    QString panel(int n) const
    {
        return window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(n))->text();
    }

    QAbstractItemView* list() const { return child<QAbstractItemView>("FontList"); }

    // Selects the row named `name` as a user would; false when no row has it.
    bool select(const QString& name) const
    {
        const QAbstractItemModel* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == name) {
                list()->setCurrentIndex(model->index(row, 0));
                return true;
            }
        }
        return false;
    }

    // Selects `name` and waits until the preview's pixels change, as a user watches the preview
    // follow the selection once the family's face is read; false when no row has it or the
    // preview stays as it was.
    bool selectAndWatchPreview(const QString& name) const
    {
        QWidget* preview = child<QAbstractScrollArea>("Preview")->viewport();
        const QImage before = preview->grab().toImage();
        return select(name) &&
               QTest::qWaitFor([&] { return preview->grab().toImage() != before; }, 5000);
    }

    bool showAndActivate() const
    {
        window->show();
        return QTest::qWaitForWindowActive(window.get());
    }

    QTemporaryDir dir;
    CountingSource source;
    std::unique_ptr<MainWindow> window;
};
