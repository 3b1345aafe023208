#pragma once

#include "FontFamilySource.h"
#include "Main.h"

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

    QTemporaryDir appDir;
    TKalmoriaMainForm window{FontFamilySource::system(), appDir.path()};
};
