#pragma once

#include "Exception.h"

#include <QFile>
#include <QTest>

// Small file helpers shared by the tests that check what the program reads and writes.

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The message of the Exception that `action` raises, or an empty text.
template <typename Action> QString errorMessage(Action&& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.message();
    }
    return {};
}
