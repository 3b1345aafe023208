#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>

#include <cstdlib>

// One face of one font file.
struct FaceFile
{
    QByteArray path;
    int index = 0;       // fontconfig's index: the face in the low 16 bits, a named instance above
    int pixelSize = 0;   // a bitmap face's strike, 0 for an outline face
    qint64 modified = 0; // the file's modification time when it was listed, in nanoseconds

    friend bool operator==(const FaceFile&, const FaceFile&) = default;
    friend size_t qHash(const FaceFile& file, size_t seed = 0)
    {
        return qHashMulti(seed, file.path, file.index, file.pixelSize, file.modified);
    }
};

// The face that draws a family's samples: its regular upright face, or the nearest one by
// width, slant and weight; a bitmap family has every strike of that face, one file each.
struct SampleFace
{
    FaceFile file;                // no path: nothing draws the family
    QList<FaceFile> otherStrikes; // a bitmap family's other strikes

    bool isNull() const { return file.path.isEmpty(); }

    // Every file, the first one first.
    QList<FaceFile> files() const
    {
        return isNull() ? QList<FaceFile>() : QList<FaceFile>{file} + otherStrikes;
    }

    // The strike nearest to `pixelSize`; the face itself when it is an outline face.
    const FaceFile* nearest(int pixelSize) const
    {
        if (isNull()) {
            return nullptr;
        }
        const FaceFile* best = &file;
        for (const FaceFile& strike : otherStrikes) {
            if (std::abs(strike.pixelSize - pixelSize) < std::abs(best->pixelSize - pixelSize)) {
                best = &strike;
            }
        }
        return best;
    }

    friend bool operator==(const SampleFace&, const SampleFace&) = default;
};

Q_DECLARE_METATYPE(SampleFace)
