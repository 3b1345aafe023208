#pragma once

#include "ApplicationFonts.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

#include <optional>

class ApplicationFontLoader;
class BevelLabel;
class PreviewEdit;

// The right-hand panel: the selected family's name above the editable preview drawn in it.
class PreviewPanel : public QFrame
{
    Q_OBJECT

public:
    explicit PreviewPanel(QWidget* parent = nullptr);

    PreviewEdit* preview() const { return m_preview; }
    // Names the family above the preview at once, and draws the preview in it once its face
    // is read, on a thread of its own, and the selection has come to rest: while the user holds
    // a key that moves the selection, the families passed over are never read nor drawn. The
    // preview takes a face after the window has shown what the selection changed, so the list
    // never waits for it.
    void showFamily(const QString& family, quint8 charset, const SampleFace& sample);

protected:
    bool event(QEvent* event) override;

private:
    void faceLoaded(const ApplicationFonts::PreparedFace& prepared);
    void showWhenSettled();

    BevelLabel* m_familyLabel;
    PreviewEdit* m_preview;
    ApplicationFontLoader* m_loader;
    QElapsedTimer m_sinceLastFamily;
    QTimer m_settling;
    QString m_family;
    quint8 m_charset = 0;
    SampleFace m_sample;
    std::optional<ApplicationFonts::PreparedFace> m_loaded;
};
