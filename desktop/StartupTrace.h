#pragma once

#include <QObject>

class QWidget;

// A diagnostic for users and the benchmarks: how long the program took to show its window.
// With KALMORIA_TRACE=1 in the environment, the first paint of a watched window is followed by
// one line on stderr:
//   "<program>: ready <ms since the process started> ms, rss <KB> KB, peak <KB> KB"
// Without it nothing is watched and nothing is printed.
class StartupTrace : public QObject
{
    Q_OBJECT

public:
    // Watches `window`, to be shown once its start-up work is done.
    static void watch(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit StartupTrace(QWidget* window);
    void report();
};
