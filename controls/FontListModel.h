#pragma once

#include "SampleFace.h"

#include <QAbstractListModel>
#include <QCollator>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

// The rows of the font list: each a family name, the Windows character set under which it
// was listed and the face that draws its sample, behaving as a list box's items do (sorted
// insertion, case-insensitive lookup, no redraw between beginBatch and endBatch).
class FontListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        CharsetRole = Qt::UserRole,
        SampleFaceRole, // a SampleFace
    };

    explicit FontListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // True when a row's family equals `family`, letter case ignored.
    bool contains(const QString& family) const;
    // `face` draws the row's sample.
    void addFamily(const QString& family, quint8 charset, const SampleFace& face);
    void clear();
    void beginBatch();
    void endBatch();

    bool isSorted() const { return m_sorted; }
    // Switching sorting on puts the rows in order at once; switching it off keeps them.
    void setSorted(bool sorted);

    const QString& family(int row) const { return m_rows[row].family; }
    quint8 charset(int row) const { return m_rows[row].charset; }
    const SampleFace& face(int row) const { return m_rows[row].face; }

private:
    struct Row
    {
        QString family;
        quint8 charset;
        SampleFace face;
    };

    void sortRows();
    std::vector<size_t> sortedOrder();
    bool listsAsLastSorted() const;
    const QString& folded(const QString& family) const;

    std::vector<Row> m_rows;
    // The sort keys of the listed names, kept from one refresh to the next, which lists
    // mostly the same names: a key costs more than the rest of a row.
    QHash<QString, QCollatorSortKey> m_sortKeys;
    // The names of the last sort, in the order they came, and the order it gave them: a
    // refresh with nothing changed lists the same names in the same order again.
    QStringList m_lastSortedNames;
    std::vector<size_t> m_lastOrder;
    QSet<QString> m_foldedFamilies;
    mutable QString m_lastFamily; // the last family folded, and its folded form
    mutable QString m_lastFolded;
    int m_updating = 0;
    bool m_sorted = true;
};
