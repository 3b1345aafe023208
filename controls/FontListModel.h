#pragma once

#include <QAbstractListModel>
#include <QSet>

// The Windows character set under which a family was listed.
class TCharset
{
public:
    explicit TCharset(quint8 Charset) : Charset(Charset) {}
    quint8 Charset;
};

// The rows of the font list: each a family name and its TCharset, behaving as a list box's
// items do (sorted insertion, case-insensitive lookup, no redraw between BeginUpdate and
// EndUpdate).
class FontListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        CharsetRole = Qt::UserRole
    };

    explicit FontListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // True when a row's text equals `text`, letter case ignored.
    bool Contains(const QString& text) const;
    void AddItem(const QString& text, const TCharset& object);
    void Clear();
    void BeginUpdate();
    void EndUpdate();

    bool Sorted() const { return m_sorted; }
    // Switching sorting on puts the rows in order at once; switching it off keeps them.
    void SetSorted(bool sorted);

    int Count() const { return int(m_rows.size()); }
    const QString& Text(int row) const { return m_rows[row].text; }
    const TCharset& Object(int row) const { return m_rows[row].object; }

private:
    struct Row
    {
        QString text;
        TCharset object;
    };

    void sortRows();
    const QString& folded(const QString& text) const;

    std::vector<Row> m_rows;
    QSet<QString> m_foldedTexts;
    mutable QString m_lastText; // the last text folded, and its folded form
    mutable QString m_lastFolded;
    int m_updating = 0;
    bool m_sorted = true;
};
