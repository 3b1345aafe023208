#pragma once

#include <QIcon>

// The program's icon for its windows and the task bar: the pictures installed for the
// desktop's menus, built into the program so that a copy run from any folder shows it too.
QIcon applicationIcon();
