#pragma once

#include "FontFamilySource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The family records of one enumeration, kept in a file between runs under a key that names
// what they were made from. The file is read as hostile input: anything damaged, cut short,
// made for another key or by another program is no answer, never a crash.
class FamilyRecordCache
{
public:
    // A cache in the file `path`.
    explicit FamilyRecordCache(QString path);
    // "$XDG_CACHE_HOME/kalmoria/families" (by default under ~/.cache).
    static QString defaultPath();

    // The records written under `key`, or nothing.
    std::optional<QList<FontFamilyRecord>> read(const QByteArray& key) const;
    // Replaces the file whole, or leaves it as it was; answers whether it did.
    bool write(const QByteArray& key, const QList<FontFamilyRecord>& families) const;

    // The file's bytes for `families` under `key`, and back.
    static QByteArray encode(const QByteArray& key, const QList<FontFamilyRecord>& families);
    static std::optional<QList<FontFamilyRecord>> decode(QByteArrayView bytes,
                                                         const QByteArray& key);

private:
    QString m_path;
};
