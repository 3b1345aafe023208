#pragma once

#include <QMainWindow>

// The main window: font list on the left, preview on the right.
class TKalmoriaMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TKalmoriaMainForm(QWidget* parent = nullptr);
};
