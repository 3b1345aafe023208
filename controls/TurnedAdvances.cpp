#include "TurnedAdvances.h"

#include "VerticalFace.h"

#include <QBitArray>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextDocument>

TurnedAdvances::TurnedAdvances(QObject* parent) : QSyntaxHighlighter(parent) {}

void TurnedAdvances::spaceOut(QTextDocument* document)
{
    m_spacings.clear();
    if (document != this->document()) {
        setDocument(document);
    }
    rehighlight();
}

void TurnedAdvances::highlightBlock(const QString& text)
{
    const QBitArray turned = VerticalFace::turnedCharacters(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (turned.testBit(i)) {
            setFormat(int(i), 1, spacingFor(text.at(i)));
        }
    }
}

QTextCharFormat TurnedAdvances::spacingFor(QChar character)
{
    const auto found = m_spacings.constFind(character);
    if (found != m_spacings.cend()) {
        return *found;
    }
    const QFont font = document()->defaultFont();
    QTextCharFormat spacing;
    spacing.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    spacing.setFontLetterSpacing(QFontInfo(font).pixelSize() -
                                 QFontMetricsF(font).horizontalAdvance(character));
    return *m_spacings.insert(character, spacing);
}
