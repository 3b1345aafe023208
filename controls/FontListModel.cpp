#include "FontListModel.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

namespace {

// Japanese collation, letter case ignored, as the list sorts its rows.
QCollator listCollator()
{
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

FontListModel::FontListModel(QObject* parent) : QAbstractListModel(parent) {}

int FontListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FontListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.family;
    case CharsetRole:
        return row.charset;
    case SampleFaceRole:
        return QVariant::fromValue(row.face);
    default:
        return {};
    }
}

bool FontListModel::contains(const QString& family) const
{
    return m_foldedFamilies.contains(folded(family));
}

// A refresh asks whether a name is listed and then adds it: the name is folded once for both.
const QString& FontListModel::folded(const QString& family) const
{
    if (!family.isSharedWith(m_lastFamily)) {
        m_lastFamily = family;
        m_lastFolded = family.toCaseFolded();
    }
    return m_lastFolded;
}

void FontListModel::addFamily(const QString& family, quint8 charset, const SampleFace& face)
{
    m_foldedFamilies.insert(folded(family));
    if (m_updating > 0) {
        m_rows.push_back({family, charset, face}); // sorted at endBatch
        return;
    }
    int row = int(m_rows.size());
    if (m_sorted) {
        const QCollator collator = listCollator();
        const auto place = std::upper_bound(
            m_rows.begin(), m_rows.end(), family,
            [&](const QString& f, const Row& r) { return collator.compare(f, r.family) < 0; });
        row = int(place - m_rows.begin());
    }
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, {family, charset, face});
    endInsertRows();
}

void FontListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    // A refresh lists about as many names again: room for them at once.
    const qsizetype listed = m_foldedFamilies.size();
    m_foldedFamilies.clear();
    m_foldedFamilies.reserve(listed);
    endResetModel();
}

void FontListModel::beginBatch()
{
    if (m_updating++ == 0) {
        beginResetModel();
    }
}

void FontListModel::endBatch()
{
    if (m_updating == 0 || --m_updating > 0) {
        return;
    }
    if (m_sorted) {
        sortRows();
    }
    endResetModel();
}

void FontListModel::setSorted(bool sorted)
{
    if (sorted == m_sorted) {
        return;
    }
    m_sorted = sorted;
    if (sorted) {
        beginBatch();
        endBatch();
    }
}

void FontListModel::sortRows()
{
    const std::vector<size_t> order = sortedOrder();
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (const size_t i : order) {
        sorted.push_back(std::move(m_rows[i]));
    }
    m_rows = std::move(sorted);
}

// Sort keys are made once per row, not once per comparison, and once per name for as long
// as it stays listed.
std::vector<size_t> FontListModel::sortedOrder()
{
    if (listsAsLastSorted()) {
        return m_lastOrder;
    }
    const QCollator collator = listCollator();
    QHash<QString, QCollatorSortKey> kept;
    kept.reserve(qsizetype(m_rows.size()));
    std::vector<QCollatorSortKey> keys;
    keys.reserve(m_rows.size());
    m_lastSortedNames.clear();
    m_lastSortedNames.reserve(qsizetype(m_rows.size()));
    for (const Row& row : m_rows) {
        const auto known = m_sortKeys.constFind(row.family);
        keys.push_back(known != m_sortKeys.cend() ? *known : collator.sortKey(row.family));
        kept.insert(row.family, keys.back());
        m_lastSortedNames << row.family;
    }
    m_sortKeys = std::move(kept);
    std::vector<size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    m_lastOrder = order;
    return order;
}

bool FontListModel::listsAsLastSorted() const
{
    if (qsizetype(m_rows.size()) != m_lastSortedNames.size()) {
        return false;
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].family != m_lastSortedNames[qsizetype(i)]) {
            return false;
        }
    }
    return true;
}
