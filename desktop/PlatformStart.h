#pragma once

// What the platform needs settled around the making of the application object.
namespace PlatformStart {

// Call before the application object is made. When no thread can be made, for the program or
// for Qt, the process says so and ends with status 1 instead of waiting for one without end.
// libdbus's failed checks only warn from then on, unless the user set DBUS_FATAL_WARNINGS; and
// when Qt finds no display, the process says what is missing and how to run it, and ends with
// status 1 instead of Qt's abort.
void prepare();
// Call once the application object exists: Qt starts the threads it would later wait on (the
// session bus's, through its accessibility bridge, which may wait on the bus, and its painting
// threads), with the same end when one cannot be made; then Qt's messages go their usual way
// again, and those held back meanwhile are given out.
void finish();

} // namespace PlatformStart
