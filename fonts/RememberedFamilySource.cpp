/*
 * Answers with the family records from memory, then from the file, and only then by a full listing
 * through the source. A key hashed from the program and the source's times decides whether
 * remembered records still hold. m_key and m_families change together, and an empty m_key means
 * that nothing is held yet.
 */
#include "RememberedFamilySource.h"

#include "FontconfigFamilySource.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>

RememberedFamilySource::RememberedFamilySource(FontconfigFamilySource& source, const QString& path)
    : m_source(source), m_file(path)
{
}

void RememberedFamilySource::prefetch()
{
    if (!m_key.isEmpty()) {
        return;
    }
    m_source.lookAgain();
    const QByteArray key = currentKey();
    if (std::optional<QList<FontFamilyRecord>> remembered = m_file.read(key)) {
        m_key = key;
        m_families = std::move(*remembered);
        return;
    }
    m_source.prefetch();
}

QList<FontFamilyRecord> RememberedFamilySource::families()
{
    // Looking again comes before the key, which is made from the source's times. After a reload
    // neither memory nor file is believed, even if the key is the same.
    const bool reloaded = m_source.lookAgain();
    const QByteArray key = currentKey();
    if (!reloaded && key == m_key) {
        return m_families;
    }
    m_families.clear(); // not alive twice while the new ones are made
    std::optional<QList<FontFamilyRecord>> families = reloaded ? std::nullopt : m_file.read(key);
    if (!families) {
        families = m_source.listFamilies();
        m_file.write(key, *families);
    }
    m_key = key;
    m_families = std::move(*families);
    return m_families;
}

// What the records were made from: this build of the program, and the times of everything
// fontconfig made its list from.
QByteArray RememberedFamilySource::currentKey() const
{
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData(QByteArrayLiteral("kalmoria " KALMORIA_VERSION "\n"));
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    key.addData(QByteArray::number(program.lastModified().toMSecsSinceEpoch()) + '\n');
    const QHash<QByteArray, qint64> times = m_source.sourceTimes();
    QList<QByteArray> paths = times.keys();
    // QHash keeps no fixed order between runs; unsorted, the same times could give another key and
    // the file would be passed over.
    std::sort(paths.begin(), paths.end());
    for (const QByteArray& path : std::as_const(paths)) {
        key.addData(path + '\0' + QByteArray::number(times.value(path)) + '\n');
    }
    return key.result();
}
