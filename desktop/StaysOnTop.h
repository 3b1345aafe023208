#pragma once

class QWidget;

// Moves `window` into (`on`) or out of the band of windows kept above all others, without
// hiding it. True when it has a native window; one made later is made in the state asked for.
bool setStaysOnTop(QWidget* window, bool on);

// Whether the window system keeps a window above the others when the program asks. Wayland
// leaves that to the compositor, which offers it in its own window menu.
bool canStayOnTop();
