/*
 * Maps family names to the faces that draw their samples, in one table for the whole process.
 * publish() builds a new table and swaps it in whole, so names no longer listed disappear; find()
 * returns a copy that outlasts the swap.
 */
#include "SampleFaces.h"

#include "FontFamilySource.h"
#include "VerticalFace.h"

#include <QHash>

namespace {

QHash<QString, SampleFace>& catalogue()
{
    static QHash<QString, SampleFace> faces;
    return faces;
}

} // namespace

SampleFace SampleFaces::find(const QString& name)
{
    const QHash<QString, SampleFace>& faces = catalogue();
    const auto found = faces.constFind(name);
    if (found != faces.cend()) {
        return *found;
    }
    // An "@" name published itself was found above; otherwise its base family's face serves, or a
    // null one.
    return VerticalFace::isVertical(name) ? faces.value(VerticalFace::baseFamily(name))
                                          : SampleFace();
}

void SampleFaces::publish(const QList<FontFamilyRecord>& families)
{
    QHash<QString, SampleFace> faces;
    faces.reserve(families.size());
    for (const FontFamilyRecord& family : families) {
        faces.insert(family.name, family.sample);
    }
    // A family's other names find it too, unless another family is listed by that name.
    for (const FontFamilyRecord& family : families) {
        // This needs a second pass, after every listed name is in; among other names, the first
        // family to claim one keeps it.
        for (const QString& name : family.otherNames) {
            if (!faces.contains(name)) {
                faces.insert(name, family.sample);
            }
        }
    }
    catalogue() = std::move(faces);
}
