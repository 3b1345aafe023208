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

    // Adds a row unless one has `family` already, letter case ignored: false then. `face`
    // draws the row's sample.
    bool addFamily(const QString& family, quint8 charset, const SampleFace& face);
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

    // A listed name, found again whatever its letter case without a folded copy of it: a
    // refresh asks for every name it lists.
    struct ListedName
    {
        QString family;

        friend bool operator==(const ListedName& a, const ListedName& b)
        {
            return a.family.compare(b.family, Qt::CaseInsensitive) == 0;
        }
        friend size_t qHash(const ListedName& name, size_t seed)
        {
            return foldedHash(name.family, seed);
        }
        static size_t foldedHash(const QString& family, size_t seed);
    };

    void sortRows();
    std::vector<size_t> sortedOrder();
    bool listsAsLastSorted() const;

    std::vector<Row> m_rows;
    // The sort keys of the listed names, kept from one refresh to the next, which lists
    // mostly the same names: a key costs more than the rest of a row.
    QHash<QString, QCollatorSortKey> m_sortKeys;
    // The names of the last sort, in the order they came, and the order it gave them: a
    // refresh with nothing changed lists the same names in the same order again.
    QStringList m_lastSortedNames;
    std::vector<size_t> m_lastOrder;
    QSet<ListedName> m_listed;
    int m_updating = 0;
    bool m_sorted = true;
};
