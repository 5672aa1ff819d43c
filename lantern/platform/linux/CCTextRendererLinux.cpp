#include "platform/linux/CCTextRendererLinux.h"

#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/CCCommon.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCGlyphLoaderLinux.h"
#include "platform/linux/CCLineBreaksLinux.h"
#include "support/ccUTF8.h"

NS_CC_BEGIN

namespace {

// Faces stay open between renderers; past this many, opening another closes the least recently
// used of those no renderer holds. A render keeps every face it took, however many (a text of
// forty fallback fonts takes forty), so its glyphs never lose their face.
const size_t kMaxCachedFaces = 32;
// Font files stay held once their faces close, so that a face opened again (at another size,
// or after it made room for others) reads nothing: up to this many files, within the held
// bytes' cap, the least recently used going first (with their faces) when one more needs room.
const size_t kMaxHeldFontFiles = 128;
// The shadow is black at a third of full opacity, whatever opacity the caller asks for.
const float kShadowAlpha = 1.0f / 3.0f;
// Three box blurs come close to a Gaussian.
const int kBlurPasses = 3;
const char32_t kReplacementCharacter = 0xFFFD;
const float kFixedPointScale = 64.0f;

std::atomic<unsigned long long> s_fontFileReads(0);
std::atomic<unsigned long long> s_facesOpened(0);
std::atomic<unsigned long long> s_glyphsLaidOut(0);

// Reads count bytes at offset, or what the file holds of them.
unsigned long readAt(int fd, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    unsigned long done = 0;
    while (done < count)
    {
        s_fontFileReads.fetch_add(1, std::memory_order_relaxed);
        const ssize_t got = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            break;
        }
        done += static_cast<unsigned long>(got);
    }
    return done;
}

unsigned long readFaceStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    // A count of 0 asks for a seek: non-zero means it failed.
    if (count == 0)
    {
        return offset > stream->size ? 1 : 0;
    }
    return readAt(stream->descriptor.value, offset, buffer, count);
}

void closeFaceStream(FT_Stream stream)
{
    close(stream->descriptor.value);
    delete stream;
}

// A font file read whole, which its faces read from memory.
struct HeldFile
{
    std::unique_ptr<unsigned char[]> bytes;
    size_t size = 0;
    // The last renderer's turn that took a face of it: none of this turn's is let go.
    unsigned long long lastTurn = 0;
};

// Reads the file of the descriptor, which it closes.
bool readWhole(int fd, const std::string& path, unsigned long size, HeldFile& whole)
{
    whole.bytes.reset(new unsigned char[std::max(size, 1ul)]);
    whole.size = size;
    const bool read = readAt(fd, 0, whole.bytes.get(), size) == size;
    close(fd);
    if (!read)
    {
        CCLog("FreeType: can not read %s", path.c_str());
    }
    return read;
}

FT_Error openFaceWith(FT_Library library, const CCFontFile& file, const FT_Open_Args& args, FT_Face* face)
{
    s_facesOpened.fetch_add(1, std::memory_order_relaxed);
    const FT_Error error = FT_Open_Face(library, &args, file.index, face);
    if (error != 0)
    {
        CCLog("FreeType: can not open %s", file.path.c_str());
    }
    return error;
}

FT_Error openHeldFace(FT_Library library, const CCFontFile& file, const HeldFile& held, FT_Face* face)
{
    FT_Open_Args args = {};
    args.flags = FT_OPEN_MEMORY;
    args.memory_base = held.bytes.get();
    args.memory_size = static_cast<FT_Long>(held.size);
    return openFaceWith(library, file, args, face);
}

// FreeType closes the stream with the face, or before it returns an error.
FT_Error openStreamedFace(FT_Library library, const CCFontFile& file, int fd, unsigned long size, FT_Face* face)
{
    FT_Stream stream = new FT_StreamRec();
    stream->size = size;
    stream->descriptor.value = fd;
    stream->read = readFaceStream;
    stream->close = closeFaceStream;
    FT_Open_Args args = {};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    return openFaceWith(library, file, args, face);
}

// FreeType faces opened so far, per file and pixel size, and the font files they read. FreeType
// objects are not thread-safe, so a renderer holds the mutex for as long as it lives: renderers
// take turns, and the faces of the turn going on are the only ones in use.
class FaceCache
{
public:
    static FaceCache& shared()
    {
        static FaceCache cache;
        return cache;
    }

    std::mutex& mutex() { return m_mutex; }
    FT_Library library() const { return m_library; }

    // A renderer that has just taken the mutex starts its turn.
    void beginTurn() { ++m_turn; }

    // The caller holds the mutex. The face stays open until the end of the caller's turn.
    FT_Face face(const CCFontFile& file, int pixelSize)
    {
        const Key key(file.path, file.index, pixelSize);
        auto found = m_faces.find(key);
        if (found != m_faces.end())
        {
            use(found->second);
            return found->second.face;
        }
        if (!m_library)
        {
            return nullptr;
        }
        makeRoomForFace();
        CachedFace cached;
        // Logged by the open.
        if (!open(file, cached))
        {
            return nullptr;
        }
        if (FT_Set_Pixel_Sizes(cached.face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        {
            CCLog("FreeType: %s has no size %d", file.path.c_str(), pixelSize);
            closeFace(cached);
            return nullptr;
        }
        cached.loader = std::make_shared<CCGlyphLoaderLinux>(cached.face, file.path, costOf(file));
        use(cached);
        m_faces.emplace(key, cached);
        return cached.face;
    }

private:
    typedef std::tuple<std::string, int, int> Key;
    typedef std::map<std::string, HeldFile> HeldFiles;

    struct CachedFace
    {
        FT_Face face = nullptr;
        // Loads its glyphs; held while the face is open.
        std::shared_ptr<CCGlyphLoaderLinux> loader;
        // The file it reads from memory; null when it reads the file itself.
        HeldFile* held = nullptr;
        unsigned long long lastTurn = 0;
    };

    FaceCache()
    {
        if (FT_Init_FreeType(&m_library) != 0)
        {
            CCLog("FreeType: can not start the library");
            m_library = nullptr;
        }
    }
    ~FaceCache()
    {
        for (auto& entry : m_faces)
        {
            closeFace(entry.second);
        }
        m_faces.clear();
        m_files.clear();
        if (m_library)
        {
            FT_Done_FreeType(m_library);
        }
    }

    void use(CachedFace& cached)
    {
        cached.lastTurn = m_turn;
        if (cached.held)
        {
            cached.held->lastTurn = m_turn;
        }
    }

    static void closeFace(CachedFace& cached)
    {
        cached.loader.reset();
        FT_Done_Face(cached.face);
    }

    // What loading the file's glyphs has cost its faces open at other sizes, or null.
    std::shared_ptr<CCGlyphLoaderLinux::FontCost> costOf(const CCFontFile& file) const
    {
        for (const auto& entry : m_faces)
        {
            if (std::get<0>(entry.first) == file.path && std::get<1>(entry.first) == file.index && entry.second.loader)
            {
                return entry.second.loader->cost();
            }
        }
        return nullptr;
    }

    // Closes the least recently used faces of earlier turns while the cache is full; the
    // faces of this turn stay, however many.
    void makeRoomForFace()
    {
        while (m_faces.size() >= kMaxCachedFaces)
        {
            auto oldest = m_faces.end();
            for (auto entry = m_faces.begin(); entry != m_faces.end(); ++entry)
            {
                const unsigned long long turn = entry->second.lastTurn;
                if (turn < m_turn && (oldest == m_faces.end() || turn < oldest->second.lastTurn))
                {
                    oldest = entry;
                }
            }
            if (oldest == m_faces.end())
            {
                return;
            }
            closeFace(oldest->second);
            m_faces.erase(oldest);
        }
    }

    // Lets go of the least recently used files no face of this turn reads, with their faces,
    // until a file of that size may be held too; false, letting go of none, when it may not.
    bool makeRoomToHold(size_t size)
    {
        size_t usedBytes = 0;
        size_t usedFiles = 0;
        for (const auto& entry : m_files)
        {
            const bool used = entry.second.lastTurn == m_turn;
            usedBytes += used ? entry.second.size : 0;
            usedFiles += used ? 1 : 0;
        }
        const size_t limit = CCTextRendererLinux::kMaxHeldFontBytes;
        if (size > limit - usedBytes || usedFiles >= kMaxHeldFontFiles)
        {
            return false;
        }
        while (size > limit - m_heldBytes || m_files.size() >= kMaxHeldFontFiles)
        {
            // There is one: the files of this turn leave room.
            auto oldest = m_files.begin();
            for (auto entry = m_files.begin(); entry != m_files.end(); ++entry)
            {
                if (entry->second.lastTurn < oldest->second.lastTurn)
                {
                    oldest = entry;
                }
            }
            letGo(oldest);
        }
        return true;
    }

    void letGo(HeldFiles::iterator file)
    {
        for (auto entry = m_faces.begin(); entry != m_faces.end();)
        {
            if (entry->second.held == &file->second)
            {
                closeFace(entry->second);
                entry = m_faces.erase(entry);
                continue;
            }
            ++entry;
        }
        m_heldBytes -= file->second.size;
        m_files.erase(file);
    }

    bool openHeld(const CCFontFile& file, HeldFile& held, CachedFace& cached)
    {
        if (openHeldFace(m_library, file, held, &cached.face) != 0)
        {
            return false;
        }
        cached.held = &held;
        return true;
    }

    // A file already held is not read again. Only a regular file is opened: FreeType's own
    // open would wait for ever on a FIFO and read a device without end.
    bool open(const CCFontFile& file, CachedFace& cached)
    {
        auto held = m_files.find(file.path);
        if (held != m_files.end())
        {
            return openHeld(file, held->second, cached);
        }
        struct stat info;
        std::string refusal;
        const int fd = CCFileSystem::openRegularFile(file.path, info, refusal);
        if (fd < 0)
        {
            CCLog("FreeType: can not open %s: %s", file.path.c_str(), refusal.c_str());
            return false;
        }
        const unsigned long size = static_cast<unsigned long>(info.st_size);
        if (!makeRoomToHold(size))
        {
            return openStreamedFace(m_library, file, fd, size, &cached.face) == 0;
        }
        HeldFile whole;
        if (!readWhole(fd, file.path, size, whole))
        {
            return false;
        }
        HeldFile& kept = m_files.emplace(file.path, std::move(whole)).first->second;
        m_heldBytes += size;
        if (!openHeld(file, kept, cached))
        {
            // Not a font FreeType opens: nothing to keep it for.
            m_heldBytes -= size;
            m_files.erase(file.path);
            return false;
        }
        return true;
    }

    std::mutex m_mutex;
    FT_Library m_library = nullptr;
    // The renderer holding the mutex; faces last used in an earlier turn are in no use.
    unsigned long long m_turn = 0;
    std::map<Key, CachedFace> m_faces;
    // Shared by every face of the file, at each size and index.
    HeldFiles m_files;
    size_t m_heldBytes = 0;
};

class StrokerOwner
{
public:
    StrokerOwner(FT_Library library, float width)
    {
        if (FT_Stroker_New(library, &m_stroker) != 0)
        {
            m_stroker = nullptr;
            return;
        }
        // The pen is centred on the outline, so half the width lies outside the glyph.
        const FT_Fixed radius = static_cast<FT_Fixed>(width * kFixedPointScale / 2);
        FT_Stroker_Set(m_stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    ~StrokerOwner()
    {
        if (m_stroker)
        {
            FT_Stroker_Done(m_stroker);
        }
    }
    StrokerOwner(const StrokerOwner&) = delete;
    StrokerOwner& operator=(const StrokerOwner&) = delete;
    FT_Stroker get() const { return m_stroker; }

private:
    FT_Stroker m_stroker = nullptr;
};

class GlyphOwner
{
public:
    GlyphOwner() = default;
    ~GlyphOwner()
    {
        if (glyph)
        {
            FT_Done_Glyph(glyph);
        }
    }
    GlyphOwner(const GlyphOwner&) = delete;
    GlyphOwner& operator=(const GlyphOwner&) = delete;
    FT_Glyph glyph = nullptr;
};

// Loads the glyph into its face's slot, as its face's loader allows.
bool loadGlyph(FT_Face face, FT_UInt index)
{
    CCGlyphLoaderLinux* loader = CCGlyphLoaderLinux::of(face);
    return loader && loader->load(index);
}

// The glyph's advance (26.6) as loaded: that of the glyph its face's loader keeps, or loaded
// into its slot.
bool loadedAdvance(FT_Face face, FT_UInt index, FT_Pos& advance)
{
    CCGlyphLoaderLinux* loader = CCGlyphLoaderLinux::of(face);
    const FT_Glyph kept = loader ? loader->kept(index) : nullptr;
    if (kept)
    {
        // A glyph's advance is 16.16.
        advance = kept->advance.x / 1024;
        return true;
    }
    if (!loadGlyph(face, index))
    {
        return false;
    }
    advance = face->glyph->advance.x;
    return true;
}

// Invalid bytes become U+FFFD, one per byte.
void appendUtf8(const std::string& text, std::u32string& out)
{
    size_t i = 0;
    while (i < text.size())
    {
        unsigned int value = 0;
        const size_t length = cc_utf8_decode(text.data() + i, text.size() - i, &value);
        if (length == 0)
        {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        out.push_back(value);
        i += length;
    }
}

std::u32string decodeUtf8(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    appendUtf8(text, out);
    return out;
}

CCTextShaperLinux::ParagraphDirection shaperDirectionOf(CCParagraphDirection direction)
{
    switch (direction)
    {
    case CCParagraphDirection::kLeftToRight:
        return CCTextShaperLinux::kLeftToRight;
    case CCParagraphDirection::kRightToLeft:
        return CCTextShaperLinux::kRightToLeft;
    default:
        return CCTextShaperLinux::kDirectionFromText;
    }
}

// A letter read right to left, or a control that starts text read so: without one, every
// paragraph reads left to right whether its direction is given or taken from its text.
bool startsRightToLeft(char32_t c)
{
    switch (u_charDirection(static_cast<UChar32>(c)))
    {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_RIGHT_TO_LEFT_ISOLATE:
        return true;
    default:
        return false;
    }
}

// White space a line may break after (the space, the ideographic one and those of other widths,
// the zero-width space, a tab, the line and paragraph separators and the controls that end a
// line): it never pushes a line over, a line ending with it ends before it (the part of a
// paragraph's last line past the box hangs there) and no line broken before it begins with it.
bool isSpace(char32_t c)
{
    return c == 0x20 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B && c != 0x2007) || c == 0x205F || c == 0x2028
        || c == 0x2029 || c == '\t' || c == 0x0B || c == 0x0C || c == '\r';
}

// Marks of where a line may break: a zero-width space, a soft hyphen (drawn only at a line's end),
// the line and paragraph separators.
bool drawsNothing(char32_t c)
{
    return c == CCLineBreaksLinux::kZeroWidthSpace || c == CCLineBreaksLinux::kSoftHyphen || c == 0x2028
        || c == 0x2029;
}

// Characters no font draws (joiners, direction marks, variation selectors, the soft hyphen).
bool isIgnorable(char32_t c)
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// Where an outline's coverage goes: the mask, with the glyph's origin at (originX, baseline).
struct CoverageTarget
{
    std::vector<unsigned char>* mask;
    int maskWidth;
    int maskHeight;
    int originX;
    int baseline;
};

// The rasteriser's rows run upwards from the origin; the mask's run down from its top.
void layCoverageSpans(int y, int count, const FT_Span* spans, void* user)
{
    const CoverageTarget& target = *static_cast<const CoverageTarget*>(user);
    const int row = target.baseline - y - 1;
    if (row < 0 || row >= target.maskHeight)
    {
        return;
    }
    unsigned char* line = target.mask->data() + static_cast<size_t>(row) * target.maskWidth;
    for (int i = 0; i < count; ++i)
    {
        const int begin = std::max(0, target.originX + spans[i].x);
        const int end = std::min(target.maskWidth, target.originX + spans[i].x + spans[i].len);
        for (int x = begin; x < end; ++x)
        {
            line[x] = std::max(line[x], spans[i].coverage);
        }
    }
}

// An outline's coverage laid over the mask by keeping the larger value. Only the part of its
// control box over the mask is rasterised, straight into it: an outline that claims a huge
// box costs no bitmap of that size, and a glyph in a tall bitmap is not swept over all of
// its rows (the rasteriser walks its whole clip box a band at a time).
void layCoverage(FT_Outline* outline, int originX, int baseline, std::vector<unsigned char>& mask, int maskWidth,
                 int maskHeight)
{
    FT_BBox box;
    FT_Outline_Get_CBox(outline, &box);
    const FT_BBox pixels = {box.xMin >> 6, box.yMin >> 6, (box.xMax + 63) >> 6, (box.yMax + 63) >> 6};
    CoverageTarget target = {&mask, maskWidth, maskHeight, originX, baseline};
    FT_Raster_Params params = {};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = layCoverageSpans;
    params.user = &target;
    params.clip_box.xMin = std::max<FT_Pos>(-originX, pixels.xMin);
    params.clip_box.xMax = std::min<FT_Pos>(maskWidth - originX, pixels.xMax);
    params.clip_box.yMin = std::max<FT_Pos>(baseline - maskHeight, pixels.yMin);
    params.clip_box.yMax = std::min<FT_Pos>(baseline, pixels.yMax);
    if (params.clip_box.xMin >= params.clip_box.xMax || params.clip_box.yMin >= params.clip_box.yMax)
    {
        return;
    }
    FT_Outline_Render(FaceCache::shared().library(), outline, &params);
}

// The coverage masks a text's glyphs are laid over: the fill's, and the stroke's (empty without one).
struct Masks
{
    std::vector<unsigned char>& fill;
    std::vector<unsigned char>& stroke;
    int width;
    int height;
};

// Lays the glyph's outline over the fill mask and its stroke (with a stroker) over the stroke
// mask: drawn from the glyph its face's loader keeps, or loaded into its slot.
void layGlyph(FT_Face face, FT_UInt index, int originX, int originY, FT_Stroker stroker, const Masks& masks)
{
    CCGlyphLoaderLinux* loader = CCGlyphLoaderLinux::of(face);
    const FT_Glyph kept = loader ? loader->kept(index) : nullptr;
    FT_Outline* fill = nullptr;
    GlyphOwner outline;
    if (kept)
    {
        fill = &reinterpret_cast<FT_OutlineGlyph>(kept)->outline;
        if (stroker && FT_Glyph_Copy(kept, &outline.glyph) != 0)
        {
            outline.glyph = nullptr;
        }
    }
    else
    {
        if (!loadGlyph(face, index))
        {
            return;
        }
        if (stroker && FT_Get_Glyph(face->glyph, &outline.glyph) != 0)
        {
            outline.glyph = nullptr;
        }
        fill = face->glyph->format == FT_GLYPH_FORMAT_OUTLINE ? &face->glyph->outline : nullptr;
    }
    if (fill)
    {
        layCoverage(fill, originX, originY, masks.fill, masks.width, masks.height);
    }
    if (outline.glyph && FT_Glyph_Stroke(&outline.glyph, stroker, 1) == 0 && outline.glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        layCoverage(&reinterpret_cast<FT_OutlineGlyph>(outline.glyph)->outline, originX, originY, masks.stroke,
                    masks.width, masks.height);
    }
}

// The outline the glyph is drawn from: that of the glyph its face's loader keeps, or loaded into
// its slot; null when it has none.
FT_Outline* drawnOutline(FT_Face face, FT_UInt index)
{
    CCGlyphLoaderLinux* loader = CCGlyphLoaderLinux::of(face);
    const FT_Glyph kept = loader ? loader->kept(index) : nullptr;
    if (kept)
    {
        return &reinterpret_cast<FT_OutlineGlyph>(kept)->outline;
    }
    if (loadGlyph(face, index) && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        return &face->glyph->outline;
    }
    return nullptr;
}

// The rows the glyph's outline covers above and below its origin as it is drawn; false when it
// draws nothing.
bool inkRowsOf(FT_Face face, FT_UInt index, long& above, long& below)
{
    FT_Outline* outline = drawnOutline(face, index);
    if (!outline || outline->n_points == 0)
    {
        return false;
    }
    FT_BBox box;
    FT_Outline_Get_BBox(outline, &box);
    above = (box.yMax + 63) >> 6;
    below = -(box.yMin >> 6);
    return true;
}

// The columns the glyph's outline covers, drawn with its origin at the column; false when it
// draws nothing.
bool inkColumnsOf(FT_Face face, FT_UInt index, int originX, float& left, float& right)
{
    FT_Outline* outline = drawnOutline(face, index);
    if (!outline || outline->n_points == 0)
    {
        return false;
    }
    FT_BBox box;
    FT_Outline_Get_BBox(outline, &box);
    left = static_cast<float>(originX + (box.xMin >> 6));
    right = static_cast<float>(originX + ((box.xMax + 63) >> 6));
    return true;
}

// No outline reaches this far from its glyph's origin (its 16-bit units scaled to a label's
// sizes), so a glyph placed farther out, by a wild shaping offset, leaves no ink: it is skipped
// and the rasteriser's clip box stays well inside int.
const float kFarthestOrigin = 1 << 24;

bool placeGlyph(float x, float y, int& originX, int& originY)
{
    if (!(std::fabs(x) < kFarthestOrigin) || !(std::fabs(y) < kFarthestOrigin))
    {
        return false;
    }
    originX = static_cast<int>(std::lround(x));
    originY = static_cast<int>(std::lround(y));
    return true;
}

// One box blur along rows (step 1) or columns (step = width), edges fading to nothing.
void boxBlurLines(std::vector<float>& values, int lineCount, int lineLength, size_t lineStride, size_t step,
                  int radius)
{
    std::vector<float> line(lineLength);
    const float scale = 1.0f / (2 * radius + 1);
    for (int l = 0; l < lineCount; ++l)
    {
        float* base = values.data() + l * lineStride;
        for (int i = 0; i < lineLength; ++i)
        {
            line[i] = base[i * step];
        }
        float sum = 0;
        for (int i = 0; i < std::min(radius, lineLength); ++i)
        {
            sum += line[i];
        }
        for (int i = 0; i < lineLength; ++i)
        {
            if (i + radius < lineLength)
            {
                sum += line[i + radius];
            }
            if (i - radius - 1 >= 0)
            {
                sum -= line[i - radius - 1];
            }
            base[i * step] = sum * scale;
        }
    }
}

void gaussianBlur(std::vector<float>& values, int width, int height, float blur)
{
    // NaN and no blur leave the shadow sharp.
    if (!(blur > 0))
    {
        return;
    }
    // Blur is about two standard deviations; each box pass adds (w² − 1) / 12 of variance.
    // A box wider than the bitmap spreads no further than one as wide, and its sums and
    // indexes stay within int.
    const int longest = std::max(width, height);
    const double sigma = std::min(static_cast<double>(blur), 2.0 * longest) / 2;
    const double boxRadius = (std::sqrt(12 * sigma * sigma / kBlurPasses + 1) - 1) / 2;
    const int radius = static_cast<int>(std::lround(std::min(boxRadius, static_cast<double>(longest))));
    if (radius <= 0)
    {
        return;
    }
    for (int pass = 0; pass < kBlurPasses; ++pass)
    {
        boxBlurLines(values, height, width, static_cast<size_t>(width), 1, radius);
        boxBlurLines(values, width, height, 1, static_cast<size_t>(width), radius);
    }
}

struct Rgb
{
    float r, g, b;
};

float clampUnit(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

unsigned char toByte(float v)
{
    return static_cast<unsigned char>(std::lround(clampUnit(v) * 255.0f));
}

// The text's coverage moved by the shadow's offset and blurred.
std::vector<float> shadowOf(const std::vector<unsigned char>& fillMask, const std::vector<unsigned char>& strokeMask,
                            const CCTextDrawing& drawing, int width, int height)
{
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<float> textAlpha(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float f = fillMask[i] / 255.0f;
        const float s = strokeMask.empty() ? 0.0f : strokeMask[i] / 255.0f;
        textAlpha[i] = f * (1 - s) + s;
    }
    // Device space: a positive y offset moves the shadow up, towards row 0.
    const int dx = static_cast<int>(std::lround(drawing.shadowDeltaX));
    const int dy = static_cast<int>(std::lround(drawing.shadowDeltaY));
    std::vector<float> shadowAlpha(count, 0.0f);
    for (int y = 0; y < height; ++y)
    {
        const int sy = y + dy;
        if (sy < 0 || sy >= height)
        {
            continue;
        }
        for (int x = 0; x < width; ++x)
        {
            const int sx = x - dx;
            if (sx >= 0 && sx < width)
            {
                shadowAlpha[static_cast<size_t>(y) * width + x] = textAlpha[static_cast<size_t>(sy) * width + sx];
            }
        }
    }
    gaussianBlur(shadowAlpha, width, height, drawing.shadowBlur);
    return shadowAlpha;
}

// Fill, then stroke over it, then the shadow under both, laid over the canvas.
void composite(const std::vector<unsigned char>& fillMask, const std::vector<unsigned char>& strokeMask,
               const CCTextDrawing& drawing, const CCTextCanvas& canvas)
{
    const int width = static_cast<int>(canvas.width);
    const int height = static_cast<int>(canvas.height);
    const size_t count = static_cast<size_t>(width) * height;
    const Rgb fill = {clampUnit(drawing.fillR), clampUnit(drawing.fillG), clampUnit(drawing.fillB)};
    const Rgb stroke = {clampUnit(drawing.strokeR), clampUnit(drawing.strokeG), clampUnit(drawing.strokeB)};
    const std::vector<float> shadowAlpha =
        drawing.shadow ? shadowOf(fillMask, strokeMask, drawing, width, height) : std::vector<float>();

    for (size_t i = 0; i < count; ++i)
    {
        // Most of a large box is bare: nothing to lay there.
        const unsigned char strokeByte = strokeMask.empty() ? 0 : strokeMask[i];
        if (fillMask[i] == 0 && strokeByte == 0 && (shadowAlpha.empty() || shadowAlpha[i] <= 0))
        {
            continue;
        }
        const float f = fillMask[i] / 255.0f;
        const float s = strokeByte / 255.0f;
        const float fillPart = f * (1 - s);
        float r = fill.r * fillPart + stroke.r * s;
        float g = fill.g * fillPart + stroke.g * s;
        float b = fill.b * fillPart + stroke.b * s;
        float a = f * (1 - s) + s;
        if (!shadowAlpha.empty())
        {
            a += shadowAlpha[i] * kShadowAlpha * (1 - a);
        }
        if (a <= 0)
        {
            continue;
        }
        unsigned char* px = canvas.pixels + i * 4;
        const float keep = 1 - a;
        px[0] = toByte(r + px[0] / 255.0f * keep);
        px[1] = toByte(g + px[1] / 255.0f * keep);
        px[2] = toByte(b + px[2] / 255.0f * keep);
        px[3] = toByte(a + px[3] / 255.0f * keep);
    }
}

}  // namespace

unsigned long long CCTextRendererLinux::fontFileReads()
{
    return s_fontFileReads.load(std::memory_order_relaxed);
}

unsigned long long CCTextRendererLinux::glyphsLaidOut()
{
    return s_glyphsLaidOut.load(std::memory_order_relaxed);
}

unsigned long long CCImageTextRenderer::facesOpened()
{
    return s_facesOpened.load(std::memory_order_relaxed);
}

unsigned long long CCImageTextRenderer::glyphsLoaded()
{
    return CCGlyphLoaderLinux::hintedLoads() + CCGlyphLoaderLinux::unhintedLoads();
}

bool CCImageTextRenderer::endsRightToLeft(const std::string& text)
{
    const std::u32string characters = decodeUtf8(text);
    const size_t newline = characters.rfind(U'\n');
    const size_t begin = newline == std::u32string::npos ? 0 : newline + 1;
    CCTextShaperLinux& shaper = CCTextShaperLinux::sharedShaper();
    std::lock_guard<std::mutex> lock(shaper.mutex());
    return shaper.resolveLevels(characters, begin, characters.size()) % 2 != 0;
}

bool CCImageTextRenderer::mayReadRightToLeft(const std::string& text)
{
    // Letters read right to left and the controls that start such text lie from U+0590 on:
    // only a byte from 0xD6 on leads one.
    size_t i = 0;
    while (i < text.size())
    {
        unsigned int value = 0;
        const size_t length = static_cast<unsigned char>(text[i]) < 0xD6
                                  ? 0
                                  : cc_utf8_decode(text.data() + i, text.size() - i, &value);
        if (length > 0 && startsRightToLeft(value))
        {
            return true;
        }
        i += std::max<size_t>(length, 1);
    }
    return false;
}

std::vector<CCParagraphDirections> CCImageTextRenderer::directionsOfParts(const std::vector<std::string>& parts)
{
    std::vector<CCParagraphDirections> directions(parts.size());
    size_t bytes = 0;
    for (const std::string& part : parts)
    {
        bytes += part.size();
    }
    std::u32string whole;
    whole.reserve(bytes);
    std::vector<size_t> ends;
    ends.reserve(parts.size());
    for (const std::string& part : parts)
    {
        appendUtf8(part, whole);
        ends.push_back(whole.size());
    }
    if (!CCTextShaperLinux::needsShaping(whole))
    {
        return directions;
    }
    CCTextShaperLinux& shaper = CCTextShaperLinux::sharedShaper();
    std::lock_guard<std::mutex> lock(shaper.mutex());
    // Each paragraph [begin, end] of the whole, its newline at end, holds the parts that begin
    // or end within it.
    size_t begin = 0;
    size_t firstOpen = 0;
    size_t lastOpen = 0;
    while (lastOpen < parts.size())
    {
        const size_t newline = whole.find(U'\n', begin);
        const size_t end = newline == std::u32string::npos ? whole.size() : newline;
        const CCParagraphDirection direction = shaper.resolveLevels(whole, begin, end) % 2 != 0
                                                   ? CCParagraphDirection::kRightToLeft
                                                   : CCParagraphDirection::kLeftToRight;
        for (; firstOpen < parts.size() && (firstOpen == 0 ? 0 : ends[firstOpen - 1]) <= end; ++firstOpen)
        {
            directions[firstOpen].first = direction;
        }
        for (; lastOpen < parts.size() && ends[lastOpen] <= end; ++lastOpen)
        {
            directions[lastOpen].last = direction;
        }
        begin = end + 1;
    }
    return directions;
}

std::unique_ptr<CCImageTextRenderer> CCImageTextRenderer::createPlatformRenderer()
{
    return std::unique_ptr<CCImageTextRenderer>(new CCTextRendererLinux());
}

CCTextRendererLinux::CCTextRendererLinux()
    : m_faceLock(FaceCache::shared().mutex())
    , m_face(nullptr)
    , m_pixelSize(0)
    , m_ascender(0)
    , m_descender(0)
{
    FaceCache::shared().beginTurn();
}

CCTextRendererLinux::~CCTextRendererLinux() = default;

bool CCTextRendererLinux::hinted() const
{
    const CCGlyphLoaderLinux* loader = CCGlyphLoaderLinux::of(m_face);
    return loader && loader->hinted();
}

bool CCTextRendererLinux::selectFont(const std::string& family, float size)
{
    CCFontResolverLinux& resolver = CCFontResolverLinux::sharedResolver();
    CCFontFile file;
    CCFontFile system;
    const bool found = resolver.fileForFamily(family, file);
    const bool fallback = resolver.systemFontFile(system);
    return takeFace({found ? &file : nullptr, fallback ? &system : nullptr}, size);
}

bool CCTextRendererLinux::selectFontFile(const std::string& path, int index, float size)
{
    CCFontFile file;
    file.path = path;
    file.index = index;
    return takeFace({&file}, size);
}

bool CCTextRendererLinux::takeFace(std::initializer_list<const CCFontFile*> files, float size)
{
    m_glyphs.clear();
    forgetMeasuredParagraphs();
    m_face = nullptr;
    m_pixelSize = std::max(1, static_cast<int>(std::lround(size)));
    for (const CCFontFile* file : files)
    {
        if (file && !m_face)
        {
            m_face = FaceCache::shared().face(*file, m_pixelSize);
        }
    }
    if (!m_face)
    {
        return false;
    }
    const FT_Size_Metrics& metrics = m_face->size->metrics;
    m_ascender = static_cast<int>(std::ceil(metrics.ascender / kFixedPointScale));
    m_descender = static_cast<int>(std::ceil(-metrics.descender / kFixedPointScale));
    return true;
}

FT_Face CCTextRendererLinux::faceFor(char32_t character, FT_UInt& index)
{
    index = FT_Get_Char_Index(m_face, character);
    if (index != 0)
    {
        return m_face;
    }
    CCFontFile file;
    if (CCFontResolverLinux::sharedResolver().fileForCharacter(character, file))
    {
        FT_Face fallback = FaceCache::shared().face(file, m_pixelSize);
        if (fallback)
        {
            index = FT_Get_Char_Index(fallback, character);
            if (index != 0)
            {
                return fallback;
            }
        }
    }
    // No font has it: the selected font's missing-glyph box shows where it was.
    index = 0;
    return m_face;
}

CCTextRendererLinux::Glyph CCTextRendererLinux::glyphFor(char32_t character)
{
    auto cached = m_glyphs.find(character);
    if (cached != m_glyphs.end())
    {
        return cached->second;
    }
    Glyph glyph;
    glyph.newline = character == '\n';
    glyph.space = isSpace(character);
    glyph.softHyphen = character == CCLineBreaksLinux::kSoftHyphen;
    if (character >= 0x20 && character != 0x7F && !drawsNothing(character))
    {
        glyph.face = faceFor(character, glyph.index);
        FT_Pos advance = 0;
        if (loadedAdvance(glyph.face, glyph.index, advance))
        {
            glyph.advance = advance / kFixedPointScale;
        }
    }
    glyph.invisible = !glyph.face || isIgnorable(character);
    m_glyphs[character] = glyph;
    return glyph;
}

// A load that drops its font's hinting mid-text leaves the glyphs taken before it at their
// hinted advances, while their outlines now load unhinted: the text's glyphs are taken again,
// as a face opened since takes them (a font's hinting drops once, so this ends). The paragraphs
// measured before the drop hold hinted advances too.
void CCTextRendererLinux::glyphsOf(const std::u32string& text, bool measuring, std::vector<Glyph>& glyphs)
{
    for (;;)
    {
        const unsigned long long drops = CCGlyphLoaderLinux::hintingDrops();
        glyphsTakenOf(composed(text), measuring, glyphs);
        if (CCGlyphLoaderLinux::hintingDrops() == drops)
        {
            return;
        }
        m_glyphs.clear();
        forgetMeasuredParagraphs();
    }
}

const std::u32string& CCTextRendererLinux::composed(const std::u32string& text)
{
    return m_composer.compose(text, [this](char32_t base, const char32_t* characters, size_t count) {
        return holdsComposed(base, characters, count);
    });
}

bool CCTextRendererLinux::holdsComposed(char32_t base, const char32_t* characters, size_t count)
{
    const Glyph letter = glyphFor(base);
    if (!letter.face)
    {
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        // A letter no face holds shows a box: its composed letter, from any face, is better.
        const bool held = letter.index != 0 ? FT_Get_Char_Index(letter.face, characters[i]) != 0
                                            : glyphFor(characters[i]).index != 0;
        if (!held)
        {
            return false;
        }
    }
    return true;
}

void CCTextRendererLinux::glyphsTakenOf(const std::u32string& text, bool measuring, std::vector<Glyph>& glyphs)
{
    glyphs.clear();
    glyphs.reserve(text.size());
    size_t begin = 0;
    for (;;)
    {
        const size_t newline = text.find(U'\n', begin);
        const size_t end = newline == std::u32string::npos ? text.size() : newline;
        m_paragraphDirection = shaperDirectionOf(begin == 0 ? m_directions.first
                                                 : end == text.size() ? m_directions.last
                                                                      : CCParagraphDirection::kFromText);
        if (measuring || !takeMeasuredParagraph(text, begin, end, glyphs))
        {
            const size_t first = glyphs.size();
            appendParagraphGlyphs(text, begin, end, glyphs);
            if (measuring)
            {
                m_measuredParagraphs.push_back(MeasuredParagraph{m_measuredText.size(), m_measuredGlyphs.size(),
                                                                 end - begin, glyphs.size() - first,
                                                                 m_paragraphDirection});
                m_measuredText.append(text, begin, end - begin);
                m_measuredGlyphs.insert(m_measuredGlyphs.end(), glyphs.begin() + static_cast<std::ptrdiff_t>(first),
                                        glyphs.end());
            }
        }
        if (end == text.size())
        {
            return;
        }
        glyphs.push_back(glyphFor(U'\n'));
        begin = end + 1;
    }
}

bool CCTextRendererLinux::takeMeasuredParagraph(const std::u32string& text, size_t begin, size_t end,
                                                std::vector<Glyph>& glyphs)
{
    if (m_nextMeasured == m_measuredParagraphs.size())
    {
        return false;
    }
    const MeasuredParagraph& measured = m_measuredParagraphs[m_nextMeasured];
    if (measured.length != end - begin || measured.direction != m_paragraphDirection
        || m_measuredText.compare(measured.text, measured.length, text, begin, end - begin) != 0)
    {
        return false;
    }
    const auto first = m_measuredGlyphs.begin() + static_cast<std::ptrdiff_t>(measured.glyphs);
    glyphs.insert(glyphs.end(), first, first + static_cast<std::ptrdiff_t>(measured.glyphCount));
    ++m_nextMeasured;
    return true;
}

void CCTextRendererLinux::forgetMeasuredParagraphs()
{
    m_measuredParagraphs.clear();
    m_measuredText.clear();
    m_measuredGlyphs.clear();
    m_nextMeasured = 0;
}

void CCTextRendererLinux::appendParagraphGlyphs(const std::u32string& text, size_t begin, size_t end,
                                                std::vector<Glyph>& glyphs)
{
    CCLineBreaksLinux& breaks = CCLineBreaksLinux::shared();
    std::lock_guard<std::mutex> breaksLock(breaks.mutex());
    m_breaks = &breaks.find(text, begin, end);
    m_breaksBegin = begin;
    // Text read right to left is ordered, whatever it holds.
    if (m_paragraphDirection == CCTextShaperLinux::kRightToLeft || CCTextShaperLinux::needsShaping(text, begin, end))
    {
        CCTextShaperLinux& shaper = CCTextShaperLinux::sharedShaper();
        std::lock_guard<std::mutex> lock(shaper.mutex());
        appendParagraph(shaper, text, begin, end, glyphs);
        return;
    }
    for (size_t i = begin; i < end; ++i)
    {
        glyphs.push_back(glyphFor(text[i]));
        glyphs.back().breakBefore = breaksBefore(i);
    }
}

CCTextRendererLinux::Glyph CCTextRendererLinux::orderedGlyphFor(char32_t character, int level, int paragraphLevel)
{
    // Direction controls show nothing, whichever font holds them.
    Glyph glyph = CCTextShaperLinux::isDirectionControl(character)
                      ? Glyph()
                      : glyphFor(CCTextShaperLinux::mirroredAt(character, level));
    glyph.invisible = glyph.invisible || !glyph.face;
    glyph.level = static_cast<unsigned char>(level);
    glyph.paragraphLevel = static_cast<unsigned char>(paragraphLevel);
    glyph.resetsAtLineEnd = CCTextShaperLinux::resetsAtLineEnd(character);
    return glyph;
}

FT_Face CCTextRendererLinux::faceInRun(char32_t character, FT_Face runFace)
{
    if ((CCTextShaperLinux::isMark(character) || CCTextShaperLinux::scriptOf(character) == HB_SCRIPT_INHERITED)
        && FT_Get_Char_Index(runFace, character) != 0)
    {
        return runFace;
    }
    return CCTextShaperLinux::isDirectionControl(character) ? nullptr : glyphFor(character).face;
}

FT_Face CCTextRendererLinux::clusterFace(const std::u32string& text, size_t begin, size_t end)
{
    const Glyph letter = glyphFor(text[begin]);
    if (!letter.face || CCTextShaperLinux::isMark(text[begin]))
    {
        return letter.face;
    }
    // Only a letter's first marks are looked at: a cluster of more is cut by its shaper anyway.
    const size_t last = std::min(end, begin + CCTextComposerLinux::kLongestSegment);
    size_t marksEnd = begin + 1;
    while (marksEnd < last && CCTextShaperLinux::isMark(text[marksEnd]))
    {
        ++marksEnd;
    }
    // A mark that draws nothing (a variation selector) moves no letter to its face.
    const auto lacking = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(begin + 1),
                                      text.begin() + static_cast<std::ptrdiff_t>(marksEnd), [&](char32_t mark) {
                                          return !u_hasBinaryProperty(static_cast<UChar32>(mark),
                                                                      UCHAR_DEFAULT_IGNORABLE_CODE_POINT)
                                              && FT_Get_Char_Index(letter.face, mark) == 0;
                                      });
    if (lacking == text.begin() + static_cast<std::ptrdiff_t>(marksEnd))
    {
        return letter.face;
    }
    const FT_Face markFace = glyphFor(*lacking).face;
    for (size_t i = begin; i < marksEnd; ++i)
    {
        if (!markFace || FT_Get_Char_Index(markFace, text[i]) == 0)
        {
            return letter.face;
        }
    }
    return markFace;
}

// Runs of one level, script and face are shaped; characters of scripts drawn a glyph each
// keep their own glyphs at any level, as in text that is not reordered (a Latin name isolated
// or embedded is not kerned), only mirrored where they read right to left. A letter of those
// with marks on it is shaped alone, so that its marks sit on it, or its precomposed character
// is drawn as the text of that character draws it.
void CCTextRendererLinux::appendParagraph(CCTextShaperLinux& shaper, const std::u32string& text, size_t begin,
                                          size_t end, std::vector<Glyph>& glyphs)
{
    const int paragraphLevel = shaper.resolveLevels(text, begin, end, m_paragraphDirection);
    shaper.resolveScripts(text, begin, end);
    const std::vector<signed char>& levels = shaper.levels();
    const std::vector<hb_script_t>& scripts = shaper.scripts();
    size_t i = begin;
    while (i < end)
    {
        const int level = levels[i - begin];
        const hb_script_t script = scripts[i - begin];
        FT_Face face = CCTextShaperLinux::isDirectionControl(text[i]) ? nullptr : clusterFace(text, i, end);
        const bool shapedScript = CCTextShaperLinux::isShapedScript(script);
        // In the other scripts only a letter's marks join it.
        const bool takesMarks = !shapedScript && !CCTextShaperLinux::isMark(text[i]);
        size_t runEnd = i + 1;
        while (face && runEnd < end && levels[runEnd - begin] == level && scripts[runEnd - begin] == script
               && (shapedScript || (takesMarks && CCTextShaperLinux::isMark(text[runEnd])))
               && faceInRun(text[runEnd], face) == face)
        {
            ++runEnd;
        }
        if (!face || (!shapedScript && runEnd == i + 1))
        {
            glyphs.push_back(orderedGlyphFor(text[i], level, paragraphLevel));
            glyphs.back().breakBefore = breaksBefore(i);
            ++i;
            continue;
        }
        appendShapedRun(shaper, text, begin, end, i, runEnd, face, paragraphLevel, !shapedScript, glyphs);
        i = runEnd;
    }
}

void CCTextRendererLinux::appendShapedRun(CCTextShaperLinux& shaper, const std::u32string& text,
                                          size_t paragraphBegin, size_t paragraphEnd, size_t begin, size_t end,
                                          FT_Face face, int paragraphLevel, bool ownAdvances,
                                          std::vector<Glyph>& glyphs)
{
    const int level = shaper.levels()[begin - paragraphBegin];
    if (!shaper.shape(face, text, paragraphBegin, paragraphEnd, begin, end, level,
                      shaper.scripts()[begin - paragraphBegin]))
    {
        for (size_t i = begin; i < end; ++i)
        {
            glyphs.push_back(orderedGlyphFor(text[i], level, paragraphLevel));
            glyphs.back().breakBefore = breaksBefore(i);
        }
        return;
    }
    // HarfBuzz gives a right-to-left run from its end: it is kept in the text's order, and
    // its line turns it back.
    const std::vector<CCTextShaperLinux::Glyph>& shaped = shaper.glyphs();
    const bool rightToLeft = level % 2 != 0;
    const size_t first = glyphs.size();
    // Where HarfBuzz's pen and the glyphs' own would be, in visual order: with their own
    // advances (whole pixels where the font is hinted) the glyphs stay where HarfBuzz put them.
    float shapedPen = 0;
    float ownPen = 0;
    for (size_t k = 0; k < shaped.size(); ++k)
    {
        const CCTextShaperLinux::Glyph& s = shaped[k];
        const size_t before = rightToLeft ? k + 1 : k - 1;
        const bool continues = before < shaped.size() && shaped[before].cluster == s.cluster;
        const char32_t character = text[s.cluster];
        Glyph glyph;
        glyph.face = face;
        glyph.index = s.index;
        glyph.advance = s.advance / kFixedPointScale;
        glyph.offsetX = s.offsetX / kFixedPointScale;
        glyph.offsetY = s.offsetY / kFixedPointScale;
        const float shapedAdvance = glyph.advance;
        FT_Pos own = 0;
        if (ownAdvances && s.advance != 0 && loadedAdvance(face, s.index, own))
        {
            glyph.advance = own / kFixedPointScale;
        }
        glyph.offsetX += shapedPen - ownPen;
        shapedPen += shapedAdvance;
        ownPen += glyph.advance;
        glyph.space = isSpace(character);
        glyph.invisible = isIgnorable(character);
        glyph.breakBefore = !continues && breaksBefore(s.cluster);
        glyph.level = static_cast<unsigned char>(level);
        glyph.paragraphLevel = static_cast<unsigned char>(paragraphLevel);
        glyph.resetsAtLineEnd = CCTextShaperLinux::resetsAtLineEnd(character);
        glyph.continuesCluster = continues;
        glyphs.push_back(glyph);
    }
    if (rightToLeft)
    {
        std::reverse(glyphs.begin() + static_cast<std::ptrdiff_t>(first), glyphs.end());
    }
}

float CCTextRendererLinux::clusterAdvance(const std::vector<Glyph>& glyphs, size_t first, size_t end)
{
    float advance = glyphs[first].advance;
    for (size_t i = first + 1; i < end && glyphs[i].continuesCluster; ++i)
    {
        advance += glyphs[i].advance;
    }
    return advance;
}

void CCTextRendererLinux::layoutParagraph(const std::vector<Glyph>& glyphs, size_t begin, size_t end,
                                          float maxWidth, std::vector<Line>& lines)
{
    // Loaded only for text with a soft hyphen in it.
    float hyphenAdvance = -1;
    size_t lineStart = begin;
    do
    {
        float width = 0;
        size_t breakAt = 0;  // 0: no break seen on this line (a break is never at its start)
        float widthAtBreak = 0;
        bool hyphenAtBreak = false;
        // The spaces the glyph follows: a line broken before it ends before them. Those of them
        // past the box hang: a line that must end with them ends at the last that fits.
        size_t spacesStart = lineStart;
        float widthAtSpaces = 0;
        size_t spacesFitting = lineStart;
        float widthFitting = 0;
        // Whether the line holds something that shows (before its last spaces): a line of what
        // draws nothing alone is no line, so no break is taken before something shows.
        bool shows = false;
        bool showsBeforeSpaces = false;
        // Whether the glyph before (the last one, once the line ends) is one of those spaces, or
        // goes with them (a soft hyphen there shows no hyphen).
        bool inSpaces = false;
        size_t i = lineStart;
        for (; i < end; ++i)
        {
            const Glyph& g = glyphs[i];
            if (g.space || (inSpaces && goesWithSpaces(g)))
            {
                // Spaces never push a line over.
                if (!inSpaces)
                {
                    spacesStart = i;
                    widthAtSpaces = width;
                    showsBeforeSpaces = shows;
                    spacesFitting = i;
                    widthFitting = width;
                }
                else if (g.breakBefore && shows)
                {
                    // A break before one of them is one after the spaces.
                    breakAt = spacesStart;
                    widthAtBreak = widthAtSpaces;
                    hyphenAtBreak = false;
                }
                inSpaces = true;
                width += g.advance;
                if (width <= maxWidth)
                {
                    spacesFitting = i + 1;
                    widthFitting = width;
                }
                continue;
            }
            const bool afterSpaces = inSpaces;
            if (g.breakBefore && shows)
            {
                const bool hyphen = !afterSpaces && glyphs[i - 1].softHyphen;
                if (hyphen && hyphenAdvance < 0)
                {
                    hyphenAdvance = hyphenGlyph().advance;
                }
                const float lineWidth = (afterSpaces ? widthAtSpaces : width) + (hyphen ? hyphenAdvance : 0);
                if (!hyphen || lineWidth <= maxWidth)
                {
                    breakAt = afterSpaces ? spacesStart : i;
                    widthAtBreak = lineWidth;
                    hyphenAtBreak = hyphen;
                }
            }
            // A cluster goes on the line whole or not at all: its later glyphs (a pre-base
            // vowel sign's consonant, the second part of a split vowel) may be the ones that
            // pass the edge. A line that holds nothing yet takes it, however wide.
            if ((shows || width > 0) && !g.continuesCluster && width + clusterAdvance(glyphs, i, end) > maxWidth)
            {
                break;
            }
            inSpaces = false;
            width += g.advance;
            shows = shows || !g.invisible;
        }
        s_glyphsLaidOut.fetch_add(i - lineStart + (i < end ? 1 : 0), std::memory_order_relaxed);
        const bool hanging = inSpaces && width > maxWidth;
        if (i == end)
        {
            lines.push_back(hanging ? Line{lineStart, spacesFitting, widthFitting, false}
                                    : Line{lineStart, end, width, false});
            return;
        }
        // Where the rules allow no break (spaces before a closing bracket), a line that must be
        // cut is cut at its last spaces rather than inside a word.
        if (breakAt <= lineStart && spacesStart > lineStart && showsBeforeSpaces)
        {
            breakAt = spacesStart;
            widthAtBreak = widthAtSpaces;
            hyphenAtBreak = false;
        }
        const bool broken = breakAt > lineStart;
        if (broken)
        {
            lines.push_back(Line{lineStart, breakAt, widthAtBreak, hyphenAtBreak});
        }
        else
        {
            lines.push_back(hanging ? Line{lineStart, spacesFitting, widthFitting, false}
                                    : Line{lineStart, i, width, false});
        }
        // The next line begins after the spaces this one ended at, and after what draws nothing
        // among them.
        const size_t lineEnd = lines.back().end;
        lineStart = lineEnd;
        while (lineStart < end
               && (glyphs[lineStart].space || (lineStart > lineEnd && goesWithSpaces(glyphs[lineStart]))))
        {
            ++lineStart;
        }
    } while (lineStart < end);
}

bool CCTextRendererLinux::visualOrder(const std::vector<Glyph>& glyphs, const Line& line, std::vector<size_t>& order)
{
    const auto begin = glyphs.begin() + static_cast<std::ptrdiff_t>(line.begin);
    const auto end = glyphs.begin() + static_cast<std::ptrdiff_t>(line.end);
    if (std::all_of(begin, end, [](const Glyph& g) { return g.level == 0 && g.paragraphLevel == 0; }))
    {
        return false;
    }
    // L1: white space and direction controls that close the line take the paragraph's level.
    const size_t count = line.end - line.begin;
    std::vector<unsigned char> levels(count);
    bool closing = true;
    for (size_t n = count; n-- > 0;)
    {
        const Glyph& g = glyphs[line.begin + n];
        closing = closing && g.resetsAtLineEnd;
        levels[n] = closing ? g.paragraphLevel : g.level;
    }
    CCTextShaperLinux::reorderLine(levels, line.begin, order);
    return true;
}

void CCTextRendererLinux::lineExtent(const std::vector<Glyph>& glyphs, const Line& line, int& above, int& below)
{
    // A glyph reaching farther (a font's wild outline or offset) is cut there, as before, and
    // its text still shows.
    const long farthestAbove = static_cast<long>(m_ascender) + m_pixelSize;
    const long farthestBelow = static_cast<long>(m_descender) + m_pixelSize;
    long reachAbove = m_ascender;
    long reachBelow = m_descender;
    for (size_t i = line.begin; i < line.end; ++i)
    {
        const Glyph& g = glyphs[i];
        long inkAbove = 0;
        long inkBelow = 0;
        if (!g.face || g.space || !(std::fabs(g.offsetY) < kFarthestOrigin)
            || !inkRowsOf(g.face, g.index, inkAbove, inkBelow))
        {
            continue;
        }
        // Where draw puts the origin: lround(baseline - offsetY), the baseline being whole.
        const long rise = static_cast<long>(std::ceil(g.offsetY - 0.5f));
        reachAbove = std::max(reachAbove, std::min(farthestAbove, inkAbove + rise));
        reachBelow = std::max(reachBelow, std::min(farthestBelow, inkBelow - rise));
    }
    above = static_cast<int>(reachAbove);
    below = static_cast<int>(reachBelow);
}

CCTextReach CCTextRendererLinux::reachOf(const std::vector<Glyph>& glyphs, const std::vector<Line>& lines,
                                         size_t shown)
{
    CCTextReach reach;
    if (shown == 0)
    {
        return reach;
    }
    int above = 0;
    int below = 0;
    lineExtent(glyphs, lines.front(), above, below);
    reach.above = above - m_ascender;
    if (shown > 1)
    {
        lineExtent(glyphs, lines[shown - 1], above, below);
    }
    reach.below = below - m_descender;
    return reach;
}

std::vector<CCTextRendererLinux::Line> CCTextRendererLinux::layout(const std::vector<Glyph>& glyphs, float maxWidth)
{
    std::vector<Line> lines;
    size_t paragraphStart = 0;
    for (size_t i = 0; i <= glyphs.size(); ++i)
    {
        if (i == glyphs.size() || glyphs[i].newline)
        {
            layoutParagraph(glyphs, paragraphStart, i, maxWidth, lines);
            paragraphStart = i + 1;
        }
    }
    return lines;
}

CCSize CCTextRendererLinux::measure(const std::string& text, float maxWidth, float maxHeight)
{
    m_measuredReach = CCTextReach();
    if (!m_face)
    {
        return CCSize();
    }
    std::vector<Glyph> glyphs;
    glyphsOf(decodeUtf8(text), true, glyphs);
    const std::vector<Line> lines = layout(glyphs, maxWidth);
    float width = 0;
    for (const Line& line : lines)
    {
        width = std::max(width, line.width);
    }
    const int height = lineHeight();
    // As many lines as fit, at least one; a height past any count of lines shows them all.
    const float fitting = height > 0 ? std::max(1.0f, std::floor(maxHeight / height)) : 1.0f;
    const size_t shown = fitting < static_cast<float>(lines.size()) ? static_cast<size_t>(fitting) : lines.size();
    m_measuredReach = reachOf(glyphs, lines, shown);
    return CCSize(std::ceil(width), static_cast<float>(shown * height));
}

CCTextEnd CCTextRendererLinux::lastCharacter(const std::string& text)
{
    CCTextEnd end;
    if (!m_face)
    {
        return end;
    }
    std::vector<Glyph> glyphs;
    glyphsOf(decodeUtf8(text), false, glyphs);
    const std::vector<Line> lines = layout(glyphs, std::numeric_limits<float>::max());
    if (lines.empty() || lines.back().begin == lines.back().end)
    {
        return end;
    }
    // The glyphs are in the order of the text: the last character's are the last cluster's.
    const Line& line = lines.back();
    size_t first = line.end - 1;
    while (first > line.begin && glyphs[first].continuesCluster)
    {
        --first;
    }
    const Glyph& last = glyphs[line.end - 1];
    end.rightToLeft = (last.resetsAtLineEnd ? last.paragraphLevel : last.level) % 2 != 0;
    end.paragraphRightToLeft = last.paragraphLevel % 2 != 0;
    std::vector<size_t> order;
    const bool reordered = visualOrder(glyphs, line, order);
    DrawnLine drawn = {reordered ? &order : nullptr, line.begin, line.end - line.begin, 0, 0, 0};
    float penX = 0;
    bool found = false;
    for (size_t i = line.begin; i < line.end; ++i)
    {
        const size_t k = reordered ? order[i - line.begin] : i;
        if (k >= first)
        {
            end.left = found ? end.left : penX;
            end.right = penX + glyphs[k].advance;
            drawn.rightmost = i - line.begin;
            drawn.leftmost = found ? drawn.leftmost : drawn.rightmost;
            drawn.leftmostPen = found ? drawn.leftmostPen : penX;
            found = true;
        }
        penX += glyphs[k].advance;
    }
    // In whole columns, as measure counts a line's width.
    end.left = std::ceil(end.left);
    end.right = std::ceil(end.right);
    inkAround(glyphs, drawn, end);
    return end;
}

bool CCTextRendererLinux::glyphInk(const Glyph& glyph, float penX, float& left, float& right)
{
    int originX = 0;
    int originY = 0;
    return glyph.face && !glyph.space && placeGlyph(penX + glyph.offsetX, -glyph.offsetY, originX, originY) &&
           inkColumnsOf(glyph.face, glyph.index, originX, left, right);
}

void CCTextRendererLinux::inkAround(const std::vector<Glyph>& glyphs, const DrawnLine& drawn, CCTextEnd& end)
{
    end.inkLeft = end.inkRight = end.left;
    bool inked = false;
    float left = 0;
    float right = 0;
    float penX = drawn.leftmostPen;
    for (size_t n = drawn.leftmost; n <= drawn.rightmost; ++n)
    {
        const Glyph& glyph = glyphs[drawn.at(n)];
        if (glyphInk(glyph, penX, left, right))
        {
            end.inkLeft = inked ? std::min(end.inkLeft, left) : left;
            end.inkRight = inked ? std::max(end.inkRight, right) : right;
            inked = true;
        }
        penX += glyph.advance;
    }
    // The nearest glyph that draws, on the side where the text goes on.
    if (end.rightToLeft)
    {
        penX = drawn.leftmostPen;
        for (size_t n = drawn.leftmost; n-- > 0;)
        {
            const Glyph& glyph = glyphs[drawn.at(n)];
            penX -= glyph.advance;
            if (glyphInk(glyph, penX, left, right))
            {
                end.inkBeside = true;
                end.nextInk = right;
                return;
            }
        }
        return;
    }
    for (size_t n = drawn.rightmost + 1; n < drawn.count; ++n)
    {
        const Glyph& glyph = glyphs[drawn.at(n)];
        if (glyphInk(glyph, penX, left, right))
        {
            end.inkBeside = true;
            end.nextInk = left;
            return;
        }
        penX += glyph.advance;
    }
}

void CCTextRendererLinux::draw(const std::string& text, const CCTextDrawing& drawing, const CCTextCanvas& canvas)
{
    if (!m_face || !canvas.pixels || canvas.width == 0 || canvas.height == 0)
    {
        return;
    }
    const int maskWidth = static_cast<int>(canvas.width);
    const int maskHeight = static_cast<int>(canvas.height);
    const size_t count = static_cast<size_t>(maskWidth) * maskHeight;
    std::vector<unsigned char> fillMask(count, 0);
    std::vector<unsigned char> strokeMask;
    std::unique_ptr<StrokerOwner> stroker;
    if (drawing.stroke && drawing.strokeSize > 0)
    {
        strokeMask.assign(count, 0);
        stroker.reset(new StrokerOwner(FaceCache::shared().library(), drawing.strokeSize));
    }

    std::vector<Glyph> glyphs;
    glyphsOf(decodeUtf8(text), false, glyphs);
    forgetMeasuredParagraphs();
    const std::vector<Line> lines = layout(glyphs, drawing.wrapWidth > 0 ? drawing.wrapWidth : drawing.width);
    const int height = lineHeight();
    std::vector<size_t> order;
    for (size_t k = 0; k < lines.size(); ++k)
    {
        if (k > 0 && static_cast<float>((k + 1) * height) > drawing.height)
        {
            break;
        }
        const Line& line = lines[k];
        float penX = drawing.x;
        if (drawing.alignment == CCTextDrawing::kCenter)
        {
            penX += (drawing.width - line.width) / 2;
        }
        else if (drawing.alignment == CCTextDrawing::kRight)
        {
            penX += drawing.width - line.width;
        }
        const int baseline = static_cast<int>(std::lround(drawing.y)) + static_cast<int>(k) * height + m_ascender;
        const bool reordered = visualOrder(glyphs, line, order);
        auto lay = [&](const Glyph& g) {
            int originX = 0;
            int originY = 0;
            if (g.face && !g.space && placeGlyph(penX + g.offsetX, baseline - g.offsetY, originX, originY))
            {
                Masks masks = {fillMask, strokeMask, maskWidth, maskHeight};
                layGlyph(g.face, g.index, originX, originY, stroker ? stroker->get() : nullptr, masks);
            }
            penX += g.advance;
        };
        // A line ending at a soft hyphen shows a hyphen after its last letter, on the left in
        // a right-to-left paragraph.
        const bool hyphenFirst = line.hyphen && glyphs[line.end - 1].paragraphLevel % 2 != 0;
        if (hyphenFirst)
        {
            lay(hyphenGlyph());
        }
        for (size_t i = line.begin; i < line.end; ++i)
        {
            lay(glyphs[reordered ? order[i - line.begin] : i]);
        }
        if (line.hyphen && !hyphenFirst)
        {
            lay(hyphenGlyph());
        }
    }
    composite(fillMask, strokeMask, drawing, canvas);
}

NS_CC_END
