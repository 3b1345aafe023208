#pragma once

#include "SampleFace.h"

#include <QList>
#include <QString>

struct FontFamilyRecord;

// The faces that draw the samples of the families the last enumeration reported, by the name
// each was reported under: the rows of a list that an enumeration filled find their faces
// here. Like fontconfig's and Qt's own font lists it is one for the process, used on the GUI
// thread only.
namespace SampleFaces {

// The face of the family reported as `name` (or known by it); a vertical face ("@" + name)
// draws with its family's face. Null for a name that no enumeration reported.
SampleFace find(const QString& name);

// Replaces what find() answers with the faces of `families`.
void publish(const QList<FontFamilyRecord>& families);

} // namespace SampleFaces
