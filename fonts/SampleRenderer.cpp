#include "SampleRenderer.h"

#include "FontStream.h"
#include "SfntCodePages.h"
#include "VerticalFace.h"

#include <QHash>
#include <QPainter>
#include <QRect>
#include <QSet>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_COLOR_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <list>

namespace {

constexpr char16_t kSymbolArea = 0xF000;
// A line shapes no more characters than can reach the end of its cell: hardly a character is
// narrower than a fifth of the em, and none is shaped past a few hundred, so that a sample
// text of megabytes costs each row what a short one does.
constexpr qsizetype kCharactersPerEm = 5;
constexpr qsizetype kMostCharacters = 512;
// HarfBuzz's heap per face cannot be counted; its shaping tables take 4 to 60 KB for the
// Noto and IPA faces (measured), so each face is counted at the largest.
constexpr qsizetype kHarfBuzzBytesPerFace = 64 * 1024;

// FreeType's heap, counted: what the open faces hold is what bounds the cache.
struct CountedMemory
{
    FT_MemoryRec_ record{};
    qsizetype bytes = 0;
};

CountedMemory& countedOf(FT_Memory memory)
{
    return *static_cast<CountedMemory*>(memory->user);
}

void* countedAlloc(FT_Memory memory, long size)
{
    void* block = std::malloc(size_t(size));
    if (block) {
        countedOf(memory).bytes += qsizetype(malloc_usable_size(block));
    }
    return block;
}

void countedFree(FT_Memory memory, void* block)
{
    if (block) {
        countedOf(memory).bytes -= qsizetype(malloc_usable_size(block));
        std::free(block);
    }
}

void* countedRealloc(FT_Memory memory, long, long newSize, void* block)
{
    const qsizetype before = block ? qsizetype(malloc_usable_size(block)) : 0;
    void* moved = std::realloc(block, size_t(newSize));
    if (moved) {
        countedOf(memory).bytes += qsizetype(malloc_usable_size(moved)) - before;
    }
    return moved;
}

// FreeType's open face: it draws the glyphs, reading the file through its stream. Faces of one
// collection whose outlines, metrics and every other table FreeType draws with are the same
// bytes share one: opening a CJK face costs FreeType a few megabytes of reads and parsing.
struct Outlines
{
    std::unique_ptr<FontStream> file;
    FT_Face ft = nullptr;
    FT_F26Dot6 charSize = 0; // of an outline face, as last set
    int strike = -1;         // of a bitmap face, as last selected

    Outlines() = default;
    Outlines(const Outlines&) = delete;
    Outlines& operator=(const Outlines&) = delete;
    ~Outlines()
    {
        if (ft) {
            FT_Done_Face(ft);
        }
    }
};

// Where one face's tables lie in its file; empty when the file is not an OpenType font or
// collection that FreeType reads as it is (WOFF is unpacked by FreeType).
using TableDirectory = QHash<quint32, std::pair<quint64, quint64>>;

TableDirectory tableDirectory(FontStream& file, int index)
{
    const auto read = [&file](quint32 offset, quint32 size) { return file.bytes(offset, size); };
    const auto size = quint64(file.identity().size);
    TableDirectory tables;
    for (const SfntTable& table : sfntFaceTables(read, index & 0xffff)) {
        if (quint64(table.offset) + table.length <= size) {
            tables.insert(table.tag, {table.offset, table.length});
        }
    }
    return tables;
}

// What FreeType draws a face with: every table but those of shaping and naming, small ones by
// their bytes (each face of a collection has its own 'head' and 'OS/2', which differ in dates,
// checksums and coverage bits), large ones by where they lie. Two faces of one file with the
// same drawing tables draw each glyph alike.
QByteArray drawingTables(FontStream& file, const TableDirectory& tables)
{
    static const QSet<quint32> notDrawn = {HB_TAG('c', 'm', 'a', 'p'), HB_TAG('n', 'a', 'm', 'e'),
                                           HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'),
                                           HB_TAG('G', 'D', 'E', 'F'), HB_TAG('B', 'A', 'S', 'E'),
                                           HB_TAG('D', 'S', 'I', 'G')};
    QList<quint32> tags = tables.keys();
    std::sort(tags.begin(), tags.end());
    QByteArray drawing;
    for (const quint32 tag : tags) {
        if (notDrawn.contains(tag)) {
            continue;
        }
        const auto [offset, length] = tables.value(tag);
        drawing.append(reinterpret_cast<const char*>(&tag), sizeof tag);
        if (length > 256) {
            drawing.append(reinterpret_cast<const char*>(&offset), sizeof offset);
            drawing.append(reinterpret_cast<const char*>(&length), sizeof length);
            continue;
        }
        QByteArray bytes = file.bytes(offset, length);
        const auto blank = [&](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < qMin(to, bytes.size()); ++i) {
                bytes[i] = 0;
            }
        };
        if (tag == HB_TAG('h', 'e', 'a', 'd')) {
            blank(8, 12);  // checkSumAdjustment
            blank(20, 36); // created, modified
        } else if (tag == HB_TAG('O', 'S', '/', '2')) {
            blank(42, 58); // ulUnicodeRange1-4
            blank(78, 86); // ulCodePageRange1-2
        }
        drawing.append(bytes);
    }
    return drawing;
}

// One face as the rows see it: FreeType's outlines, perhaps shared, and HarfBuzz's view of the
// face's own tables, copies of those it asks for; a face without them (BDF, PCF) HarfBuzz
// shapes through FreeType.
struct Face
{
    FileIdentity identity; // of the file it was opened from, or of what stood in its place
    std::shared_ptr<Outlines> outlines;
    FT_Face ft = nullptr; // the outlines'
    hb_font_t* hb = nullptr;
    bool shapesThroughFreeType = false;
    FT_F26Dot6 hbCharSize = 0; // HarfBuzz's scale, as last set
    int hbStrike = -1;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face()
    {
        if (hb) {
            hb_font_destroy(hb);
        }
    }
};

// Where HarfBuzz's tables come from: the face's own, read from its file where its directory
// says, or FreeType's when there is no such directory.
struct TableSource
{
    std::shared_ptr<Outlines> outlines;
    TableDirectory directory;
};

void forgetTables(void* user)
{
    delete static_cast<TableSource*>(user);
}

// A table HarfBuzz asked for, copied from the file; its bytes are counted with FreeType's heap.
struct TableCopy
{
    FT_Memory memory;
    void* bytes;
};

void freeTable(void* user)
{
    auto* copy = static_cast<TableCopy*>(user);
    if (copy->bytes) {
        copy->memory->free(copy->memory, copy->bytes);
    }
    delete copy;
}

hb_blob_t* copyTable(hb_face_t*, hb_tag_t tag, void* user)
{
    const auto* source = static_cast<const TableSource*>(user);
    const FT_Face face = source->outlines->ft;
    const bool own = !source->directory.isEmpty();
    const auto found = source->directory.constFind(tag);
    FT_ULong length = 0;
    if (own) {
        length = found == source->directory.cend() ? 0 : FT_ULong(found->second);
    } else if (tag == HB_TAG_NONE || // the whole file, which shaping never needs
               FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0) {
        return nullptr;
    }
    if (length == 0 || length > INT_MAX) {
        return nullptr;
    }
    auto* copy = new TableCopy{face->memory, face->memory->alloc(face->memory, long(length))};
    bool read = false;
    if (copy->bytes && own) {
        const QByteArray bytes = source->outlines->file->bytes(found->first, length);
        read = bytes.size() == qsizetype(length);
        std::memcpy(copy->bytes, bytes.constData(), size_t(bytes.size()));
    } else if (copy->bytes) {
        read = FT_Load_Sfnt_Table(face, tag, 0, static_cast<FT_Byte*>(copy->bytes), &length) == 0;
    }
    if (!read) {
        freeTable(copy); // a file cut short since it was opened: HarfBuzz goes without
        return nullptr;
    }
    return hb_blob_create(static_cast<const char*>(copy->bytes), unsigned(length),
                          HB_MEMORY_MODE_WRITABLE, copy, freeTable);
}

// HarfBuzz's view of an OpenType face, which keeps the outlines it reads through open.
hb_font_t* openTypeFont(TableSource* source, int index)
{
    hb_face_t* face = hb_face_create_for_tables(copyTable, source, forgetTables);
    hb_font_t* font = hb_font_create(face);
    hb_face_destroy(face);
    // fontconfig's and FreeType's named instances count from 1; HarfBuzz's from 0.
    if (const int instance = index >> 16; instance > 0) {
        hb_font_set_var_named_instance(font, unsigned(instance - 1));
    }
    return font;
}

// A pixel `coverage` (0 to 255) covered in `pen`, premultiplied.
QRgb covered(int coverage, QRgb pen)
{
    const int alpha = coverage * qAlpha(pen) / 255;
    return qRgba(qRed(pen) * alpha / 255, qGreen(pen) * alpha / 255, qBlue(pen) * alpha / 255,
                 alpha);
}

// The glyph in the slot as premultiplied pixels: coverage in `pen`, colour as it is.
QImage glyphImage(const FT_Bitmap& bitmap, QRgb pen)
{
    const int width = int(bitmap.width);
    const int height = int(bitmap.rows);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    const int pitch = bitmap.pitch;
    const auto sourceRow = [&](int y) {
        return bitmap.buffer + (pitch >= 0 ? y * pitch : (height - 1 - y) * -pitch);
    };
    for (int y = 0; y < height; ++y) {
        const uchar* in = sourceRow(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_MONO:
                out[x] = (in[x / 8] & (0x80 >> (x % 8))) ? covered(255, pen) : 0;
                break;
            case FT_PIXEL_MODE_BGRA: // premultiplied B, G, R, A: a QRgb in memory
                out[x] = qRgba(in[4 * x + 2], in[4 * x + 1], in[4 * x], in[4 * x + 3]);
                break;
            default: // FT_PIXEL_MODE_GRAY
                out[x] = in[x] ? covered(in[x], pen) : 0;
                break;
            }
        }
    }
    return image;
}

// A line's coverage in `pen`.
QImage inkOf(const QImage& coverage, QRgb pen)
{
    QImage ink(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    if (ink.isNull()) {
        return ink;
    }
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* in = coverage.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(ink.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x) {
            out[x] = covered(in[x], pen);
        }
    }
    ink.setDevicePixelRatio(coverage.devicePixelRatio());
    return ink;
}

// Where ink was drawn, as bounds kept while drawing.
struct InkBounds
{
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;

    void add(int x, int y)
    {
        left = qMin(left, x);
        top = qMin(top, y);
        right = qMax(right, x);
        bottom = qMax(bottom, y);
    }
    QRect rect() const
    {
        return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }
};

// Premultiplied source over destination; a turned glyph is turned a quarter counter-clockwise
// about `origin`, the point its upright image was placed relative to. Only the glyph's pixels
// that land inside the line are visited.
void blend(QImage& line, const QImage& glyph, QPoint at, bool turned, QPoint origin, InkBounds& ink)
{
    // Upright, pixel (u, v) lies at `at` + (u, v); turned, its offset (dx, dy) from the origin
    // becomes (dy, -dx), and the pixel is the one above that point.
    const auto place = [&](int u, int v) {
        if (!turned) {
            return QPoint(at.x() + u, at.y() + v);
        }
        return QPoint(origin.x() + at.y() + v - origin.y(),
                      origin.y() - (at.x() + u - origin.x()) - 1);
    };
    // The glyph's rectangle placed, to bound the loops by the line's rectangle.
    const QPoint first = place(0, 0);
    const QPoint last = place(glyph.width() - 1, glyph.height() - 1);
    const QRect placed(QPoint(qMin(first.x(), last.x()), qMin(first.y(), last.y())),
                       QPoint(qMax(first.x(), last.x()), qMax(first.y(), last.y())));
    const QRect visible = placed & line.rect();
    if (visible.isEmpty()) {
        return;
    }
    for (int v = 0; v < glyph.height(); ++v) {
        const auto* in = reinterpret_cast<const QRgb*>(glyph.constScanLine(v));
        for (int u = 0; u < glyph.width(); ++u) {
            const QPoint pixel = place(u, v);
            if (!visible.contains(pixel)) {
                continue;
            }
            const QRgb source = in[u];
            if (qAlpha(source) == 0) {
                continue;
            }
            QRgb& target = reinterpret_cast<QRgb*>(line.scanLine(pixel.y()))[pixel.x()];
            const int keep = 255 - qAlpha(source);
            target = qRgba(qRed(source) + qRed(target) * keep / 255,
                           qGreen(source) + qGreen(target) * keep / 255,
                           qBlue(source) + qBlue(target) * keep / 255,
                           qAlpha(source) + qAlpha(target) * keep / 255);
            ink.add(pixel.x(), pixel.y());
        }
    }
}

} // namespace

class SampleRenderer::Private
{
public:
    Private(int maxFaces, qsizetype maxBytes) : m_maxFaces(qMax(1, maxFaces)), m_maxBytes(maxBytes)
    {
        m_memory.record.user = &m_memory;
        m_memory.record.alloc = countedAlloc;
        m_memory.record.free = countedFree;
        m_memory.record.realloc = countedRealloc;
        if (FT_New_Library(&m_memory.record, &m_library) == 0) {
            FT_Add_Default_Modules(m_library);
            FT_Set_Default_Properties(m_library);
        } else {
            m_library = nullptr;
        }
        m_buffer = hb_buffer_create();
    }

    ~Private()
    {
        m_faces.clear(); // before the library they belong to
        hb_buffer_destroy(m_buffer);
        if (m_library) {
            FT_Done_Library(m_library);
        }
    }

    Face& faceFor(const FaceFile& file);
    SampleLine render(const SampleFace& sample, const SampleStyle& style, const QSize& size,
                      const QString& text, const QBitArray& underlined);

    qsizetype bytes() const
    {
        return m_memory.bytes + kHarfBuzzBytesPerFace * qsizetype(m_faces.size()) +
               m_blocks.bytes();
    }

    int m_opened = 0;
    std::list<std::pair<FaceFile, std::unique_ptr<Face>>> m_faces; // most recently used first

private:
    // Faces of one file that FreeType draws alike.
    struct SharedOutlines
    {
        FileIdentity file;
        int instance;
        QByteArray drawing;
        friend bool operator==(const SharedOutlines&, const SharedOutlines&) = default;
        friend size_t qHash(const SharedOutlines& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.file, key.instance, key.drawing);
        }
    };

    std::unique_ptr<Face> open(const FaceFile& file);
    std::shared_ptr<Outlines> outlinesFor(const FaceFile& file, TableDirectory& directory);
    void trim();

    CountedMemory m_memory;
    FontBlockCache m_blocks{2 * 1024 * 1024};
    // What the kept faces' outlines are shared by; no more entries than kept faces.
    QHash<SharedOutlines, std::weak_ptr<Outlines>> m_outlines;
    FT_Library m_library = nullptr;
    hb_buffer_t* m_buffer = nullptr;
    QHash<FaceFile, decltype(m_faces)::iterator> m_index;
    int m_maxFaces;
    qsizetype m_maxBytes;
};

std::unique_ptr<Face> SampleRenderer::Private::open(const FaceFile& file)
{
    ++m_opened;
    auto face = std::make_unique<Face>();
    TableDirectory directory;
    face->outlines = outlinesFor(file, directory);
    if (!face->outlines->ft) {
        // Nothing to draw with: an empty sample, never another face.
        face->identity = face->outlines->file ? face->outlines->file->identity()
                                              : FileIdentity::ofPath(file.path);
        face->outlines.reset();
        return face;
    }
    face->identity = face->outlines->file->identity();
    face->ft = face->outlines->ft;
    face->shapesThroughFreeType = !FT_IS_SFNT(face->ft);
    face->hb =
        face->shapesThroughFreeType
            ? hb_ft_font_create_referenced(face->ft)
            : openTypeFont(new TableSource{face->outlines, std::move(directory)}, file.index);
    return face;
}

// The outlines of a kept face of the same file that draws alike, or the face's own; `directory`
// is where the face's tables lie, when the file says so.
std::shared_ptr<Outlines> SampleRenderer::Private::outlinesFor(const FaceFile& file,
                                                               TableDirectory& directory)
{
    auto outlines = std::make_shared<Outlines>();
    outlines->file = FontStream::open(file.path, m_blocks);
    if (!outlines->file || !m_library) {
        return outlines;
    }
    directory = tableDirectory(*outlines->file, file.index);
    SharedOutlines key;
    if (!directory.isEmpty()) {
        key = {outlines->file->identity(), file.index >> 16,
               drawingTables(*outlines->file, directory)};
        if (auto shared = m_outlines.value(key).lock()) {
            return shared;
        }
    }
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = outlines->file->stream();
    if (FT_Open_Face(m_library, &args, FT_Long(file.index), &outlines->ft) != 0) {
        outlines->ft = nullptr;
        return outlines;
    }
    if (!directory.isEmpty()) {
        m_outlines.insert(key, outlines);
    }
    return outlines;
}

// A face is opened once and kept while it is among the most recently used; one that cannot be
// opened is kept too, so that it is not tried again at every paint. A file replaced, cut or
// rewritten since is opened again.
Face& SampleRenderer::Private::faceFor(const FaceFile& file)
{
    const auto found = m_index.constFind(file);
    if (found != m_index.cend()) {
        const auto kept = *found;
        m_faces.splice(m_faces.begin(), m_faces, kept);
        if (kept->second->identity == FileIdentity::ofPath(file.path)) {
            return *kept->second;
        }
        kept->second = open(file);
        trim();
        return *kept->second;
    }
    m_faces.emplace_front(file, open(file));
    m_index.insert(file, m_faces.begin());
    trim();
    return *m_faces.front().second;
}

void SampleRenderer::Private::trim()
{
    while (m_faces.size() > 1 && (int(m_faces.size()) > m_maxFaces || bytes() > m_maxBytes)) {
        m_index.remove(m_faces.back().first);
        m_faces.pop_back();
    }
    m_outlines.removeIf([](const auto& shared) { return shared.value().expired(); });
}

namespace {

// The strike of a bitmap face nearest to `pixels`.
int nearestStrike(FT_Face face, int pixels)
{
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        const auto distance = [&](int strike) {
            return std::abs(int(face->available_sizes[strike].y_ppem / 64) - pixels);
        };
        if (distance(i) < distance(best)) {
            best = i;
        }
    }
    return best;
}

// What one line is laid out with, in device pixels.
struct LineMetrics
{
    qreal scale = 1; // of a colour strike drawn at another size
    qreal devicePixelRatio = 1;
    int ascent = 0;
    int descent = 0;
    int em = 0; // a turned character's advance, as a vertical face's full-width advance is
    int underlineTop = 0; // below the baseline
    int underlineHeight = 1;
};

// Sets the face to the style's size and returns the line's metrics. A bitmap face draws its
// strike nearest to the device's pixel size, or, when one is nearer to the logical size,
// that one pixel for pixel, scaled by the painter as a bitmap is; a colour strike is scaled
// to the size.
LineMetrics prepare(Face& face, const SampleStyle& style)
{
    LineMetrics metrics;
    FT_Face ft = face.ft;
    const qreal devicePixels = style.pixelSize * style.devicePixelRatio;
    metrics.devicePixelRatio = style.devicePixelRatio;
    if (FT_IS_SCALABLE(ft)) {
        const auto charSize = FT_F26Dot6(std::lround(devicePixels * 64));
        if (face.outlines->charSize != charSize && FT_Set_Char_Size(ft, 0, charSize, 72, 72) == 0) {
            face.outlines->charSize = charSize;
        }
        if (face.hbCharSize != charSize && face.outlines->charSize == charSize) {
            face.hbCharSize = charSize;
            if (face.shapesThroughFreeType) {
                hb_ft_font_changed(face.hb);
            } else {
                hb_font_set_scale(face.hb, int(charSize), int(charSize));
            }
        }
    } else if (ft->num_fixed_sizes > 0) {
        int strike = nearestStrike(ft, int(std::lround(devicePixels)));
        const auto strikePixels = [&](int s) { return int(ft->available_sizes[s].y_ppem / 64); };
        if (!FT_HAS_COLOR(ft)) {
            const int logical = nearestStrike(ft, style.pixelSize);
            if (std::abs(strikePixels(logical) - style.pixelSize) <
                std::abs(strikePixels(strike) - int(std::lround(devicePixels)))) {
                strike = logical;
                metrics.devicePixelRatio = 1;
            }
        }
        if (face.outlines->strike != strike && FT_Select_Size(ft, strike) == 0) {
            face.outlines->strike = strike;
        }
        if (face.hbStrike != strike && face.outlines->strike == strike) {
            face.hbStrike = strike;
            if (face.shapesThroughFreeType) {
                hb_ft_font_changed(face.hb);
            } else {
                const int scale = int(ft->available_sizes[strike].y_ppem);
                hb_font_set_scale(face.hb, scale, scale);
            }
        }
        if (FT_HAS_COLOR(ft) && strikePixels(strike) > 0) {
            metrics.scale = devicePixels / strikePixels(strike);
        }
    }
    const FT_Size_Metrics& size = ft->size->metrics;
    metrics.ascent = int(std::ceil(size.ascender * metrics.scale / 64));
    metrics.descent = int(std::ceil(-size.descender * metrics.scale / 64));
    if (metrics.ascent + metrics.descent <= 0) {
        metrics.ascent = int(std::lround(devicePixels));
        metrics.descent = 0;
    }
    metrics.em = int(std::lround(size.y_ppem * metrics.scale));
    if (metrics.em <= 0) {
        metrics.em = metrics.ascent + metrics.descent;
    }
    if (FT_IS_SCALABLE(ft) && ft->underline_thickness > 0) {
        const qreal thickness = FT_MulFix(ft->underline_thickness, size.y_scale) / 64.0;
        const qreal centre = -FT_MulFix(ft->underline_position, size.y_scale) / 64.0;
        metrics.underlineHeight = qMax(1, int(std::lround(thickness)));
        metrics.underlineTop = int(std::lround(centre - metrics.underlineHeight / 2.0));
    } else {
        metrics.underlineTop = metrics.descent > 1 ? 1 : 0;
    }
    return metrics;
}

// The symbol cmap rule: a code below 0x100 that the face lacks reaches the glyph that a symbol
// font keeps at U+F000 + code. HarfBuzz applies it itself to a (3,0) symbol cmap; this is for
// symbol fonts with a Unicode cmap that keep their glyphs in the private use area.
void mapSymbols(hb_font_t* font, QString& text)
{
    for (QChar& c : text) {
        hb_codepoint_t glyph = 0;
        if (c.unicode() < 0x100 && !hb_font_get_nominal_glyph(font, c.unicode(), &glyph) &&
            hb_font_get_nominal_glyph(font, kSymbolArea + c.unicode(), &glyph)) {
            c = QChar(kSymbolArea + c.unicode());
        }
    }
}

} // namespace

SampleLine SampleRenderer::Private::render(const SampleFace& sample, const SampleStyle& style,
                                           const QSize& size, const QString& text,
                                           const QBitArray& underlined)
{
    const FaceFile* file =
        sample.nearest(int(std::lround(style.pixelSize * style.devicePixelRatio)));
    if (!file || text.isEmpty() || size.isEmpty()) {
        return {};
    }
    Face& face = faceFor(*file);
    if (!face.outlines) {
        return {};
    }
    const LineMetrics metrics = prepare(face, style);
    QString line = SampleRenderer::shownPart(text, style, size.width());
    if (style.symbol) {
        mapSymbols(face.hb, line);
    }

    hb_buffer_clear_contents(m_buffer);
    hb_buffer_add_utf16(m_buffer, reinterpret_cast<const uint16_t*>(line.utf16()), int(line.size()),
                        0, int(line.size()));
    hb_buffer_guess_segment_properties(m_buffer);
    // An "@" face is a face for vertical text: its vertical forms, turned.
    const hb_feature_t vertical{HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START,
                                HB_FEATURE_GLOBAL_END};
    hb_shape(face.hb, m_buffer, style.vertical ? &vertical : nullptr, style.vertical ? 1 : 0);
    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(m_buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(m_buffer, &count);

    const QSize deviceSize(int(std::ceil(size.width() * metrics.devicePixelRatio)),
                           int(std::ceil(size.height() * metrics.devicePixelRatio)));
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    image.fill(0);
    const int lineHeight = metrics.ascent + metrics.descent;
    const int baseline = (deviceSize.height() - lineHeight) / 2 + metrics.ascent;
    const qreal scale = metrics.scale / 64; // 26.6 to device pixels
    FT_Int32 loadFlags = FT_LOAD_TARGET_LIGHT;
    // Without colour glyphs the line is drawn as coverage, in white, and put in the pen last.
    const bool inColour = FT_HAS_COLOR(face.ft);
    const QRgb drawPen = inColour ? style.pen : qRgba(255, 255, 255, 255);
    if (inColour) {
        loadFlags |= FT_LOAD_COLOR;
        FT_Palette_Set_Foreground_Color(
            face.ft, FT_Color{FT_Byte(qBlue(style.pen)), FT_Byte(qGreen(style.pen)),
                              FT_Byte(qRed(style.pen)), FT_Byte(qAlpha(style.pen))});
    }

    InkBounds ink;
    qint64 pen = 0;   // along the line, 26.6
    int cellLeft = 0; // a character's cell in a vertical face
    int cellWidth = 0;
    qint64 cellPen = 0; // where the character's cluster began
    unsigned cluster = ~0u;
    bool turned = false;
    const QBitArray turnedOnes =
        style.vertical ? VerticalFace::turnedCharacters(line) : QBitArray();
    // Each turned character takes a cell an em wide, with the line's height centred on it; the
    // others keep their own advance, upright.
    const auto clusterAdvance = [&](unsigned first) {
        qint64 advance = 0;
        for (unsigned i = first; i < count && glyphs[i].cluster == glyphs[first].cluster; ++i) {
            advance += positions[i].x_advance;
        }
        return advance;
    };
    QPoint origin(0, baseline);
    for (unsigned i = 0; i < count; ++i) {
        if (style.vertical && glyphs[i].cluster != cluster) {
            cellLeft += cellWidth;
            cluster = glyphs[i].cluster;
            cellPen = pen;
            turned = turnedOnes.testBit(qsizetype(cluster));
            const int advance = int(std::lround(clusterAdvance(i) * scale));
            cellWidth = turned ? metrics.em : advance;
            origin = turned ? QPoint(cellLeft + metrics.ascent - (lineHeight - metrics.em) / 2,
                                     (deviceSize.height() + advance) / 2)
                            : QPoint(cellLeft, baseline);
            if (cellLeft >= deviceSize.width()) {
                break;
            }
        }
        // Where the glyph's origin is, from the line's origin (upright frame).
        const qint64 along = style.vertical ? pen - cellPen : pen;
        const int x = int(std::lround((along + positions[i].x_offset) * scale));
        const int y = -int(std::lround(positions[i].y_offset * scale));
        const QPoint glyphOrigin = origin + QPoint(x, y);
        if (!style.vertical && glyphOrigin.x() > deviceSize.width() + lineHeight) {
            break; // past the cut
        }
        // A glyph many times the size of the line (a hostile font's, thousands of pixels
        // high) is neither rendered nor drawn.
        const auto tooLarge = [&](const FT_Glyph_Metrics& glyph) {
            return (glyph.width / 64.0) * (glyph.height / 64.0) * metrics.scale * metrics.scale >
                   64.0 * deviceSize.width() * deviceSize.height();
        };
        if (FT_Load_Glyph(face.ft, glyphs[i].codepoint, loadFlags) == 0 &&
            !tooLarge(face.ft->glyph->metrics) &&
            (face.ft->glyph->format == FT_GLYPH_FORMAT_BITMAP ||
             FT_Render_Glyph(face.ft->glyph, FT_RENDER_MODE_LIGHT) == 0)) {
            FT_GlyphSlot slot = face.ft->glyph;
            FT_Bitmap converted;
            FT_Bitmap_Init(&converted);
            const FT_Bitmap* bitmap = &slot->bitmap;
            if (bitmap->pixel_mode != FT_PIXEL_MODE_MONO &&
                bitmap->pixel_mode != FT_PIXEL_MODE_GRAY &&
                bitmap->pixel_mode != FT_PIXEL_MODE_BGRA) {
                // Two- and four-bit grey: eight bits of coverage, 0 to 255.
                if (FT_Bitmap_Convert(m_library, bitmap, &converted, 1) == 0) {
                    for (unsigned b = 0; b < converted.rows * unsigned(converted.pitch); ++b) {
                        converted.buffer[b] = uchar(converted.buffer[b] * 255 /
                                                    qMax(1, int(converted.num_grays) - 1));
                    }
                    bitmap = &converted;
                }
            }
            QImage glyph = glyphImage(*bitmap, drawPen);
            QPoint corner(slot->bitmap_left, -slot->bitmap_top);
            if (metrics.scale != 1 && !glyph.isNull()) {
                glyph = glyph.scaled(qMax(1, int(std::lround(glyph.width() * metrics.scale))),
                                     qMax(1, int(std::lround(glyph.height() * metrics.scale))),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                corner = QPoint(int(std::lround(corner.x() * metrics.scale)),
                                int(std::lround(corner.y() * metrics.scale)));
            }
            FT_Bitmap_Done(m_library, &converted);
            blend(image, glyph, glyphOrigin + corner, turned, origin, ink);
        }
        const auto offset = qsizetype(glyphs[i].cluster);
        if (offset < underlined.size() && underlined.testBit(offset)) {
            const int right = int(std::lround((along + positions[i].x_advance) * scale));
            const int left = int(std::lround(along * scale));
            QImage bar(qMax(1, right - left), metrics.underlineHeight,
                       QImage::Format_ARGB32_Premultiplied);
            bar.fill(qPremultiply(drawPen));
            blend(image, bar, origin + QPoint(left, metrics.underlineTop), turned, origin, ink);
        }
        pen += positions[i].x_advance;
    }
    const QRect inked = ink.rect();
    if (inked.isEmpty()) {
        return {};
    }
    SampleLine drawn{image.copy(inked), inked.topLeft(), {}};
    drawn.ink.setDevicePixelRatio(metrics.devicePixelRatio);
    if (!inColour) {
        drawn.coverage = drawn.ink.convertToFormat(QImage::Format_Alpha8);
        drawn.ink = inkOf(drawn.coverage, style.pen);
    }
    return drawn;
}

SampleRenderer::SampleRenderer(int maxFaces, qsizetype maxBytes)
    : d(std::make_unique<Private>(maxFaces, maxBytes))
{
}

SampleRenderer::~SampleRenderer() = default;

QString SampleRenderer::shownPart(const QString& text, const SampleStyle& style, int width)
{
    qsizetype count =
        qMin(kMostCharacters, kCharactersPerEm * qMax(0, width) / qMax(1, style.pixelSize) + 1);
    if (count >= text.size()) {
        return text;
    }
    if (count > 0 && text[count - 1].isHighSurrogate()) {
        --count; // never half a character
    }
    return text.left(count);
}

SampleLine SampleRenderer::render(const SampleFace& face, const SampleStyle& style,
                                  const QSize& size, const QString& text,
                                  const QBitArray& underlined)
{
    return d->render(face, style, size, text, underlined);
}

void SampleRenderer::draw(QPainter& painter, const QRect& rect, const SampleLine& line)
{
    if (line.isNull()) {
        return;
    }
    const qreal ratio = line.ink.devicePixelRatio();
    painter.drawImage(QPointF(rect.topLeft()) + QPointF(line.offset) / ratio, line.ink);
}

SampleLine SampleRenderer::inPen(const SampleLine& line, QRgb pen)
{
    if (line.coverage.isNull()) {
        return {};
    }
    return {inkOf(line.coverage, pen), line.offset, line.coverage};
}

int SampleRenderer::facesOpened() const
{
    return d->m_opened;
}

int SampleRenderer::facesKept() const
{
    return int(d->m_faces.size());
}

qsizetype SampleRenderer::bytesKept() const
{
    return d->bytes();
}
