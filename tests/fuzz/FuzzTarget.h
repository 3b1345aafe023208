#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The libFuzzer entry point that each fuzz_<Unit>.cpp defines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace Fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A file in a folder that lives as long as the process: inputs reach the file classes the
// way the program's files do.
inline QString scratchPath(const QString& name)
{
    static const QTemporaryDir dir;
    return dir.filePath(name);
}

// A broken property ends the run as a crash does, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const QString& what)
{
    std::fprintf(stderr, "fuzz property broken: %s\n", qUtf8Printable(what));
    std::abort();
}

inline void require(bool holds, const char* property)
{
    if (!holds) {
        fail(QString::fromUtf8(property));
    }
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        fail(QStringLiteral("cannot write ") + path);
    }
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read ") + path);
    }
    return file.readAll();
}

} // namespace Fuzz
