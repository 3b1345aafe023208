// The floor of Kalmoria's launch: what no font viewer can skip. A Qt window whose font covers
// its Japanese label (the interface font, chosen as Kalmoria chooses it, with Qt shown only
// that font and its fallbacks: a Qt shown every installed font lists them all at its first use
// of fonts), fontconfig's list of every installed face, and the first page of samples drawn from
// the font files. With KALMORIA_TRACE=1 it prints the same "ready" line after its first paint.
#include "FontconfigConfiguration.h"
#include "FontconfigList.h"
#include "QtFonts.h"
#include "SampleRenderer.h"
#include "StartupTrace.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

namespace {

constexpr int PageRows = 17;
constexpr int RowHeight = 24;

// The first page's faces: one a family, in fontconfig's order. Every font is walked and
// every family named, as any list of the families must.
QList<SampleFace> firstPage()
{
    FcConfig* installed = FontconfigConfiguration::installed();
    QList<SampleFace> page;
    QSet<QByteArray> families;
    for (FcPattern* font : FontconfigList::installedFonts(installed)) {
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        FcPatternGetString(font, FC_FAMILY, 0, &family);
        FcPatternGetString(font, FC_FILE, 0, &file);
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        const QByteArray name(family ? reinterpret_cast<const char*>(family) : "");
        if (file && !families.contains(name)) {
            families.insert(name);
            if (page.size() < PageRows) {
                page.append(
                    {FaceFile{QByteArray(reinterpret_cast<const char*>(file)), index, 0, 0}, {}});
            }
        }
    }
    FcConfigDestroy(installed);
    return page;
}

class SampleRows : public QWidget
{
public:
    explicit SampleRows(QList<SampleFace> faces) : m_faces(std::move(faces))
    {
        setMinimumSize(400, PageRows * RowHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SampleStyle style;
        style.devicePixelRatio = devicePixelRatioF();
        for (int row = 0; row < m_faces.size(); ++row) {
            const QRect rect(0, row * RowHeight, width(), RowHeight);
            SampleRenderer::draw(painter, rect,
                                 m_renderer.render(m_faces[row], style, rect.size(),
                                                   QStringLiteral("ABC abc あいう")));
        }
    }

private:
    QList<SampleFace> m_faces;
    SampleRenderer m_renderer;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QtFonts::start();
    QWidget window;
    window.resize(523, 430);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("フォントの一覧 Kalmoria")));
    layout->addWidget(new SampleRows(firstPage()));
    StartupTrace::watch(&window);
    window.show();
    return QApplication::exec();
}
