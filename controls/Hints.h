#pragma once

#include <QString>

class QWidget;

// A hint is one text: a short part (the tooltip, lines split by a lone CR), "|", and a long
// part (the status bar's text). Without "|" the text serves as both.
enum class Tooltip
{
    Hidden,
    Shown
};

void setHint(QWidget* control, const QString& hint, Tooltip tooltip);

// The long hint shown over `widget`: its own, or that of the nearest container with one.
QString longHintOf(const QWidget* widget);
