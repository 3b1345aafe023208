/*
 * Keeps the rows in a vector beside a set of their names that turns duplicates away, so the two
 * must change together. A single addition finds its place and announces one inserted row; within a
 * batch, rows are only appended under one open model reset, and the outermost endBatch() sorts
 * them, if sorting is on, before closing it. Sorting reuses the keys of the previous sort, or its
 * whole order for an unchanged list; clear() leaves both in place for the next fill.
 */
#include "FontListModel.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

namespace {

// Japanese collation, letter case ignored, as the list sorts its rows.
QCollator listCollator()
{
    // Single insertions compare with this collator and batch sorts compare its keys, some kept
    // from earlier sorts: the orders agree only while the settings stay the same.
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

// Each character folded as QString::compare folds it when it ignores letter case, so that
// names equal in that compare hash alike.
size_t FontListModel::ListedName::foldedHash(const QString& family, size_t seed)
{
    const QChar* c = family.constData();
    const QChar* const end = c + family.size();
    while (c != end) {
        char32_t code = (c++)->unicode();
        // A surrogate pair is joined before folding, since its halves have no case of their own.
        if (QChar::isHighSurrogate(code) && c != end && c->isLowSurrogate()) {
            code = QChar::surrogateToUcs4(char16_t(code), (c++)->unicode());
        }
        const char32_t folded = code < 0x80
                                    ? (code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code)
                                    : QChar::toCaseFolded(code);
        seed = (seed ^ folded) * 0x100000001b3; // FNV-1a's step
    }
    return seed;
}

bool FontListModel::addFamily(const QString& family, quint8 charset, const SampleFace& face)
{
    const qsizetype listed = m_listed.size();
    m_listed.insert({family});
    // The set keeps its size when it already has an equal name, so one lookup both tests and
    // inserts: "ARIAL" after "Arial" is refused.
    if (m_listed.size() == listed) {
        return false;
    }
    if (m_updating > 0) {
        m_rows.push_back({family, charset, face}); // sorted at endBatch
        return true;
    }
    int row = int(m_rows.size());
    if (m_sorted) {
        const QCollator collator = listCollator();
        // The binary search needs rows already in collation order; a name that collates equal to
        // others goes after them, as in the stable batch sort.
        const auto place = std::upper_bound(
            m_rows.begin(), m_rows.end(), family,
            [&](const QString& f, const Row& r) { return collator.compare(f, r.family) < 0; });
        row = int(place - m_rows.begin());
    }
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, {family, charset, face});
    endInsertRows();
    return true;
}

void FontListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    // A refresh lists about as many names again: room for them at once.
    const qsizetype listed = m_listed.size();
    m_listed.clear();
    m_listed.reserve(listed);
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
    // Only the outermost call goes on: a count of 2 drops to 1 and returns, and a call without an
    // open batch leaves it at 0.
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
        // Within an open batch this pair only raises and lowers the count, and the outer
        // endBatch() sorts.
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
        // The order holds indexes into the rows as they came, so it fits only the same names in
        // the same sequence: for B, A, C it is 1, 0, 2.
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
    // Replacing the map drops the keys of names no longer listed.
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
