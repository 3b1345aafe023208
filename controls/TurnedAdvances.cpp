/*
 * Widens or narrows turned characters to one em through highlighter formats. spaceOut starts a
 * full pass, edits rerun highlightBlock on the changed blocks, and each pass leaves its bits on
 * the block for turnedIn to read.
 */
#include "TurnedAdvances.h"

#include "VerticalFace.h"

#include <QBitArray>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Kept with each block, so that painting it need not find them again.
struct TurnedCharacters : QTextBlockUserData
{
    explicit TurnedCharacters(QBitArray turned) : characters(std::move(turned)) {}
    QBitArray characters;
};

} // namespace

TurnedAdvances::TurnedAdvances(QObject* parent) : QSyntaxHighlighter(parent) {}

QBitArray TurnedAdvances::turnedIn(const QTextBlock& block)
{
    const auto* turned = static_cast<const TurnedCharacters*>(block.userData());
    return turned ? turned->characters : QBitArray();
}

void TurnedAdvances::spaceOut(QTextDocument* document)
{
    // The cached spacings hold only for the default font they were measured in, which may have
    // changed even when the document has not.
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
    // The block owns this object and deletes the one it replaces.
    setCurrentBlockUserData(new TurnedCharacters(turned));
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
    // With an em of 20 pixels, an advance of 12 gets 8 more; one of 23 gets -3.
    spacing.setFontLetterSpacing(QFontInfo(font).pixelSize() -
                                 QFontMetricsF(font).horizontalAdvance(character));
    return *m_spacings.insert(character, spacing);
}
