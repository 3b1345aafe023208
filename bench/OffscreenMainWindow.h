#pragma once

#include "FontconfigFamilySource.h"
#include "MainWindow.h"
#include "QtFonts.h"
#include "RememberedFamilySource.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

// The program's main window over the installed fonts, shown and painted once, with its
// settings files in a folder of its own; `settings`, when given, is its Kalmoria.ini.
struct OffscreenMainWindow
{
    explicit OffscreenMainWindow(const QByteArray& settings = {}) : settingsWritten(write(settings))
    {
        startFonts();
        window.show();
        QApplication::processEvents();
    }

    template <typename T> T* child(const char* name) const
    {
        return window.findChild<T*>(QString::fromLatin1(name));
    }

    // As main() does, once.
    static void startFonts()
    {
        static const bool started = (QtFonts::start(), true);
        Q_UNUSED(started);
    }

    // As the program does: the code page bits are read while the window is built.
    static RememberedFamilySource& prefetched(RememberedFamilySource& fonts)
    {
        fonts.prefetch();
        return fonts;
    }

    bool write(const QByteArray& settings) const
    {
        if (settings.isEmpty()) {
            return false;
        }
        QFile file(appDir.filePath(QStringLiteral("Kalmoria.ini")));
        return file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size();
    }

    QTemporaryDir appDir;
    bool settingsWritten;
    // Its list remembered, as the program remembers it: from the second refresh on it is read.
    FontconfigFamilySource installed;
    RememberedFamilySource fonts{installed, appDir.filePath(QStringLiteral("families"))};
    MainWindow window{prefetched(fonts), appDir.path()};
};
