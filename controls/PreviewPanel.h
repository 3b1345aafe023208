#pragma once

#include "SampleFace.h"

#include <QFrame>

class BevelLabel;
class PreviewEdit;

// The right-hand panel: the selected family's name above the editable preview drawn in it.
class PreviewPanel : public QFrame
{
    Q_OBJECT

public:
    explicit PreviewPanel(QWidget* parent = nullptr);

    PreviewEdit* preview() const { return m_preview; }
    // Names the family above the preview and draws the preview in it.
    void showFamily(const QString& family, quint8 charset, const SampleFace& sample);

private:
    BevelLabel* m_familyLabel;
    PreviewEdit* m_preview;
};
