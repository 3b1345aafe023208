#pragma once

#include <QCache>
#include <QFont>
#include <QString>

#include <bitset>

class QPainter;
class QRect;

// Draws text in exactly one family, as the font list's samples and the preview need: no
// character is borrowed from another font, a symbol font shows its own symbols and a
// vertical face ("@" + name) turns each character. The fonts are made once per family and
// kept in a bounded cache, so a list of ten thousand families does not keep them all alive.
class FamilyFonts
{
public:
    explicit FamilyFonts(int capacity = 300);

    // The font that draws `family` listed under `charset`, with the size and style of `base`.
    // The reference holds until the next call.
    const QFont& font(const QString& family, quint8 charset, const QFont& base);

    // One line of `text` in `family`, with the painter's font size, style and pen, inside
    // `rect`; `flags` as for QPainter::drawText (a vertical face lays its line out from the
    // left and honours the vertical alignment, the mnemonic and the clip flags).
    void drawLine(QPainter& painter, const QRect& rect, const QString& family, quint8 charset,
                  const QString& text, int flags);

    // How many fonts have been made: a cache hit makes none.
    int fontsMade() const { return m_fontsMade; }

private:
    struct Key
    {
        QString family;
        bool symbol;
        QFont base;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.family, key.symbol, key.base);
        }
    };

    struct Entry
    {
        QFont font;
        bool vertical = false;
        // Latin-1 codes the font lacks but holds at U+F000 + code, where symbol fonts keep
        // their glyphs.
        std::bitset<0x100> symbolCodes;

        QChar mapped(QChar c) const;
        QString mappedText(const QString& text, bool mnemonics) const;
    };

    const Entry& entry(const QString& family, quint8 charset, const QFont& base);
    static void drawTurned(QPainter& painter, const QRect& rect, const Entry& entry,
                           const QString& text, int flags);

    QCache<Key, Entry> m_cache;
    int m_fontsMade = 0;
};
