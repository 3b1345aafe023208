#pragma once

#include <QString>

#include <stdexcept>

// A desktop operation failed; the message is the one shown to the user as it stands.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};
