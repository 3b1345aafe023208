#pragma once

#include "FontFamilySource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class FolderHandle;

// The family records of one enumeration, kept in a file between runs under a key that names
// what they were made from. The file is read as hostile input: anything damaged, cut short,
// made for another key or by another program is no answer, never a crash. It is kept as the
// settings files are (TextFile): a regular file in the folder opened when the cache is made;
// one that breaks their rules is neither read nor written.
class FamilyRecordCache
{
public:
    // The largest file read or written. A family takes 144 bytes on average on a Debian desktop
    // (211 families), 187 with the fixtures' long paths, 298 with three names, six character
    // sets, four faces and a path of 100 bytes: 100,000 such families take 30 MB. Turning down
    // a file of this size takes 0.1-0.3 s.
    static constexpr qint64 MaximumFileSize = 32 * 1024 * 1024;

    // A cache in the file `path`, whose folder is opened now.
    explicit FamilyRecordCache(const QString& path);
    ~FamilyRecordCache();
    // "$XDG_CACHE_HOME/kalmoria/families" (by default under ~/.cache).
    static QString defaultPath();

    // The records written under `key`, or nothing.
    std::optional<QList<FontFamilyRecord>> read(const QByteArray& key) const;
    // Replaces the file whole, or leaves it as it was; returns whether it did.
    bool write(const QByteArray& key, const QList<FontFamilyRecord>& families) const;

    // The file's bytes for `families` under `key`, and back.
    static QByteArray encode(const QByteArray& key, const QList<FontFamilyRecord>& families);
    static std::optional<QList<FontFamilyRecord>> decode(QByteArrayView bytes,
                                                         const QByteArray& key);

private:
    std::unique_ptr<FolderHandle> m_folder;
    QString m_name;
};
