#pragma once

#include <QPlainTextEdit>

// The editable preview text. Its font is described as the desktop's font dialogs of old
// did: a face, a character set and a height in pixels (negative: the character height,
// positive: the cell height, 0: a default), with the size in points derived from it.
class PreviewMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PreviewMemo(QWidget* parent = nullptr);

    QString Face() const { return m_face; }
    quint8 Charset() const { return m_charset; }
    int Height() const { return m_height; }
    // Points as read back from the height, rounded.
    int Size() const;

    void setFace(const QString& face, quint8 charset);
    void setHeight(int height);
    // No bounds: 0 and negative sizes are kept as they are.
    void setSize(int points);

private:
    static QStringList familiesFor(const QString& face);
    int pixelsPerInch() const;
    void applyFont();

    QString m_face;
    QStringList m_families; // what the font asks for: the face, its base family or stand-in
    quint8 m_charset;
    int m_height = -21;
};

// a * b / c rounded to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c);
