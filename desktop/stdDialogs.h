#pragma once

#include <QString>

class QWidget;

// Asks for one line of text in a modal prompt captioned with the application's title. OK
// replaces `value` with the text and answers true; cancelling leaves it and answers false.
bool InputText(const QString& prompt, QString& value);

// Moves `window` into or out of the band of windows kept above all others, without hiding
// it. True when it has a native window; one made later is made in the state asked for.
bool SetTopMostWindow(QWidget* window);
bool SetNotTopMostWindow(QWidget* window);
