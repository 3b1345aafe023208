#pragma once

#include "SampleRenderer.h"

#include <QHash>

class QPainter;
class QTextBlock;

// The preview's text in a vertical "@" face, drawn where Qt laid it out in the base family:
// each character that the face turns (as TurnedAdvances spaced it out) on its side, centred
// on its place; the others upright. Every glyph comes from the face's own file, as
// the font list draws it.
class TurnedText
{
public:
    // A null face turns nothing.
    void setFace(const SampleFace& face, int pixelSize);
    bool isActive() const { return !m_face.isNull(); }

    // The characters of `block`, whose layout starts at `origin`; those between the document
    // positions `selectionStart` and `selectionEnd` in `selectedPen`, the others in `pen`.
    void drawBlock(QPainter& painter, const QTextBlock& block, const QPointF& origin,
                   int selectionStart, int selectionEnd, QRgb pen, QRgb selectedPen);

private:
    struct Key
    {
        QChar character;
        QSize cell;
        qreal devicePixelRatio;
        QRgb pen;

        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.character, key.cell.width(), key.cell.height(),
                              key.devicePixelRatio, key.pen);
        }
    };

    const SampleLine& drawn(const Key& key, bool turned);

    SampleFace m_face;
    int m_pixelSize = 0;
    SampleRenderer m_renderer{2};
    QHash<Key, SampleLine> m_drawn; // emptied when the face, the size or the colours change
};
