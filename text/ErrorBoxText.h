#pragma once

#include <QString>

// The text an error box shows for `message`: "." appended when the message's last byte in code
// page 932 sorts after ".".
QString errorBoxText(const QString& message);
