#pragma once

#include "ApplicationFonts.h"

#include <QPlainTextEdit>

class VerticalPreview;

// The editable preview text. Its font is described as the desktop's font dialogs of old
// did: a face, a character set and a character height in pixels (negative: the character
// height, positive: the cell height, 0: a default), with the size in points derived from it.
// A wheel turn makes the text a point smaller or larger for each notch. A vertical "@" face
// is laid out and edited in its base family and drawn turned, as the font list draws it.
class PreviewEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    // The largest pixel size the text is drawn at. FreeType keeps a size in 16 bits of pixels
    // per em (FT_Size_Metrics::y_ppem): from 65536 up, Qt gets no face and draws boxes in
    // another font. Larger sizes are drawn at this one; pointSize() still gives the real size.
    static constexpr int MaximumPixelSize = 65535;

    explicit PreviewEdit(QWidget* parent = nullptr);

    QString face() const { return m_face; }
    quint8 charset() const { return m_charset; }
    int characterHeight() const { return m_characterHeight; }
    // Points as read back from the height, rounded.
    int pointSize() const;

    // `prepared` is the face the font list drew the family with, read for Qt: the preview draws
    // that face. Without one, Qt finds the face by its name.
    void setFace(const QString& face, quint8 charset,
                 const ApplicationFonts::PreparedFace& prepared = {});
    void setCharacterHeight(int height);
    // No bounds (PointSize::toCharacterHeight).
    void setPointSize(int points);

Q_SIGNALS:
    // The user turned the wheel; `points` is the new size.
    void pointSizeChanged(int points);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int pixelsPerInch() const;
    void applyFont();
    void turnIfVertical(int pixelSize);
    void placeTurnedText(const QRect& exposed);

    QString m_face;
    QFont m_faceFont; // the face alone, at no size yet
    SampleFace m_sample;
    VerticalPreview* m_vertical;
    quint8 m_charset;
    int m_characterHeight = -21;
};
