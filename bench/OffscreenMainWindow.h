#pragma once

#include "FontconfigFamilySource.h"
#include "MainWindow.h"

#include <QApplication>
#include <QTemporaryDir>

// The program's main window over the installed fonts, shown and painted once, with its
// settings files in a folder of its own.
struct OffscreenMainWindow
{
    OffscreenMainWindow()
    {
        window.show();
        QApplication::processEvents();
    }

    template <typename T> T* child(const char* name) const
    {
        return window.findChild<T*>(QString::fromLatin1(name));
    }

    // As the program does: the code page bits are read while the window is built.
    static FontconfigFamilySource& prefetched(FontconfigFamilySource& fonts)
    {
        fonts.prefetch();
        return fonts;
    }

    QTemporaryDir appDir;
    FontconfigFamilySource fonts;
    MainWindow window{prefetched(fonts), appDir.path()};
};
