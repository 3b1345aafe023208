#pragma once

#include <QLabel>

// A label framed by up to two bevels, used as the title strip of the font panel.
// The caption is plain text with the "&" mnemonic rule; the bevels take the place of
// QFrame's frame, and QLabel's margin and indent are not used.
class TBevelLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE setBevelOuter)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE setBevelInner)
    Q_PROPERTY(quint32 BevelWidth READ BevelWidth WRITE setBevelWidth)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)

public:
    enum TBevelCut
    {
        bvNone,
        bvLowered,
        bvRaised,
        bvSpace
    };
    Q_ENUM(TBevelCut)

    explicit TBevelLabel(QWidget* parent = nullptr);

    TBevelCut BevelOuter() const { return bevelOuter; }
    TBevelCut BevelInner() const { return bevelInner; }
    quint32 BevelWidth() const { return bevelWidth; }
    // When on, the label fits its caption and bevels whenever a bevel property, AutoSize
    // or the font changes; a layout also follows caption changes through sizeHint().
    bool AutoSize() const { return autoSize; }

    void setBevelOuter(TBevelCut cut);
    void setBevelInner(TBevelCut cut);
    void setBevelWidth(quint32 width);
    void setAutoSize(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int widthInPixels() const;
    int insetOf(TBevelCut cut) const;
    QRect insideBevels(const QRect& rect) const;
    int drawingFlags() const;
    QString measuredText() const;
    QRect measuredTextRect() const;
    int verticalOffset() const;
    QSize fittedSize() const;
    QPalette::ColorGroup colorGroup() const;
    void drawFrame(QPainter& painter, const QRect& rect, TBevelCut cut) const;
    void drawCaption(QPainter& painter) const;
    void adjustBounds();

    TBevelCut bevelOuter = bvNone;
    TBevelCut bevelInner = bvRaised;
    quint32 bevelWidth = 1;
    bool autoSize = false;
};
