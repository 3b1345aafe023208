#pragma once

class QCheckBox;
class QGroupBox;
class QLabel;
class QString;
class QWidget;
template <typename T> class QList;
using QStringList = QList<QString>;

// The layouts were drawn for a narrower interface font than any Japanese font on Linux.
// Returns the width, at least `width`, at which the style draws the caption of `control` (a
// check box, a push button with its icon, or a group box) whole: `width` when it fits, else
// what it needs and a pixel or two to spare; `width` for any other widget.
int captionFitWidth(const QWidget* control, int width);

// The width, at least `width`, at which `label` shows each of `texts` whole.
int captionFitWidth(const QLabel* label, const QStringList& texts, int width);

// Where the caption of `box` ends, in its own pixels.
int captionEnd(const QCheckBox* box);

// How far a control placed `top` pixels down in `group` must move down to clear the group's
// title, which a taller font draws lower.
int captionClearance(const QGroupBox* group, int top);
