#pragma once

#include <QBitArray>
#include <QHash>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Gives each character that a vertical "@" face turns the advance of an em, a vertical face's
// full-width advance, so that Qt lays the preview out as the font list spaces the turned glyphs:
// a narrow kana of a proportional face no longer lets its turned neighbours overlap it. Only
// the layout changes; the text, its undo and what is copied stay as they are.
class TurnedAdvances : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit TurnedAdvances(QObject* parent = nullptr);

    // Spaces `document`'s text anew in its current default font; null gives the text back its
    // own advances.
    void spaceOut(QTextDocument* document);

    // Which characters of `block` are turned, as they were last spaced out; empty for a block
    // never spaced out.
    static QBitArray turnedIn(const QTextBlock& block);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat spacingFor(QChar character);

    QHash<QChar, QTextCharFormat> m_spacings; // for the font they were measured in
};
