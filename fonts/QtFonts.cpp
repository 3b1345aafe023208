#include "QtFonts.h"

#include "FontconfigConfiguration.h"
#include "InterfaceStandIn.h"
#include "PrivateFontCopies.h"
#include "VerticalFace.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>

namespace {

// Characters of the interface's own texts: fonts that lack one would draw it as a box.
const QString kInterfaceCharacters =
    QStringLiteral("ファイル設定縦書フォント環境情報一覧プレビュー文章使用サイズ名前キャンセル"
                   "ABCXYZabcxyz0123456789()&@_-.");

// Long enough that a copy is still there at the next start; a changed font's old copy goes.
constexpr std::chrono::hours kInterfaceCopiesKept{24 * 30};

const InterfaceStandIn& standIn()
{
    static const InterfaceStandIn found = findInterfaceStandIn();
    return found;
}

// The stand-in's files as Qt is given them: private copies of those that may be rewritten in
// place, where the copies can be made.
QList<QByteArray> copiesOf(const QList<QByteArray>& files, const PrivateFontCopies& copies)
{
    QList<QByteArray> given;
    for (const QByteArray& file : files) {
        const QByteArray copy =
            PrivateFontCopies::needsCopy(file) ? copies.copyOf(file) : QByteArray();
        given.append(copy.isEmpty() ? file : copy);
    }
    copies.removeUnused();
    return given;
}

bool showQtTheInterfaceFonts()
{
    const PrivateFontCopies copies(QStringLiteral("fonts"), kInterfaceCopiesKept);
    if (FontconfigConfiguration::narrowCurrentTo(copiesOf(standIn().files, copies), copies.folder(),
                                                 kInterfaceCharacters)) {
        return true;
    }
    std::fputs("kalmoria: no Japanese font and fallbacks were found that draw the interface's "
               "texts alone; Qt is shown every installed font, which is slower\n",
               stderr);
    return false;
}

// Qt looks for a family that is not installed by sorting every installed font, once for each
// script of the text: a face with a stand-in (the interface font's name has one) is asked for
// by its stand-in.
QStringList familiesFor(const QString& face)
{
    const QString family = VerticalFace::baseFamily(face);
    const QStringList standIns = QFont::substitutes(family);
    if (!standIns.isEmpty() && QFontDatabase::styles(family).isEmpty()) {
        return standIns;
    }
    return {family};
}

} // namespace

bool QtFonts::start()
{
    FontconfigConfiguration::loadAnew();
    const bool narrowed = showQtTheInterfaceFonts();
    QGuiApplication::setFont(interfaceFont(12));
    return narrowed;
}

QFont QtFonts::interfaceFont(int pixelHeight, bool bold)
{
    static const QString family = [] {
        const QString found = standIn().family;
        if (!found.isEmpty()) {
            QFont::insertSubstitution(InterfaceFontName, found);
        }
        return found.isEmpty() ? InterfaceFontName : found;
    }();
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setHintingPreference(Hinting);
    return font;
}

QFont QtFonts::faceFont(const QString& face, const ApplicationFonts::PreparedFace& prepared)
{
    const QString handed = ApplicationFonts::give(prepared);
    QFont font;
    font.setFamilies(handed.isEmpty() ? familiesFor(face) : QStringList{handed});
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(Hinting);
    return font;
}
