#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

// Where things are on the screen, for the end-to-end tests. With KALMORIA_SCREEN_REPORT set to
// a file name, the program rewrites that file (JSON, replaced atomically) on the next turn of
// the event loop after a window or widget is shown, hidden, moved, resized, retitled, focused
// or flushed to the screen:
//   {"focus": objectName of the focused widget, "active": the active window's X window,
//    "windows": [{"name", "id" (X window),
//    "title", "ratio" (device pixels per pixel), "flushes", "rect", "widgets": [{"name",
//    "class", "rect", "clip" (the part its ancestors let show), "above" (overlapping siblings
//    stacked over it), and for a caption "caption", "captionRect" (where the whole caption is
//    laid out), "textArea" (the rectangle its text is clipped to), "inkWidth" (how wide the
//    font draws its glyphs)}]}]}
// Rectangles are [x, y, width, height] in screen pixels. Header sections and menu bar items
// are listed as "<header>.<section>" and "<menu objectName>". Without the variable nothing
// is watched and nothing is written.
class ScreenReport : public QObject
{
    Q_OBJECT

public:
    static void startIfAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScreenReport(const QString& path);
    void write();

    QString m_path;
    QTimer m_pending;
};
