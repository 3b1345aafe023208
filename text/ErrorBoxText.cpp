/*
 * Punctuates an error message by its last encoded byte: "Failed" gains a stop, "Failed!" does not.
 */
#include "ErrorBoxText.h"

#include "Cp932.h"

QString errorBoxText(const QString& message)
{
    const QByteArray bytes = Cp932::encode(message);
    if (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) > '.') {
        return message + QLatin1Char('.');
    }
    return message;
}
