#pragma once

#include <QLabel>

// A label framed by up to two bevels, used as the title strip of the font panel.
// The caption is plain text with the "&" mnemonic rule; the bevels take the place of
// QFrame's frame, and QLabel's margin and indent are not used.
class BevelLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(BevelCut bevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(BevelCut bevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(quint32 bevelWidth READ bevelWidth WRITE setBevelWidth)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

public:
    enum BevelCut
    {
        NoBevel,
        Lowered,
        Raised,
        Space
    };
    Q_ENUM(BevelCut)

    explicit BevelLabel(QWidget* parent = nullptr);

    BevelCut bevelOuter() const { return m_bevelOuter; }
    BevelCut bevelInner() const { return m_bevelInner; }
    quint32 bevelWidth() const { return m_bevelWidth; }
    // When on, the label fits its caption and bevels whenever a bevel property, autoSize
    // or the font changes; a layout also follows caption changes through sizeHint().
    bool autoSize() const { return m_autoSize; }

    void setBevelOuter(BevelCut cut);
    void setBevelInner(BevelCut cut);
    void setBevelWidth(quint32 width);
    void setAutoSize(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int widthInPixels() const;
    int insetOf(BevelCut cut) const;
    QRect insideBevels(const QRect& rect) const;
    int drawingFlags() const;
    QString measuredText() const;
    QRect measuredTextRect() const;
    int verticalOffset() const;
    QSize fittedSize() const;
    QPalette::ColorGroup colorGroup() const;
    QColor lightEdge() const;
    void drawFrame(QPainter& painter, const QRect& rect, BevelCut cut) const;
    void drawCaption(QPainter& painter) const;
    void adjustBounds();

    BevelCut m_bevelOuter = NoBevel;
    BevelCut m_bevelInner = Raised;
    quint32 m_bevelWidth = 1;
    bool m_autoSize = false;
};
