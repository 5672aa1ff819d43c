#include "platform/linux/CCGlyphLoaderLinux.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>

#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

// Outlines only: embedded bitmaps would come out monochrome.
const FT_Int32 kGlyphLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;
// A glyph's own record of its parts, as FreeType reads it before it loads them.
const FT_Int32 kPartsLoadFlags = FT_LOAD_NO_RECURSE | FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP;

// A glyph's walk: 0 not walked yet; else its parts (low 16 bits) and the levels below it.
const uint32_t kNotWalked = 0;
const uint32_t kRefused = 0xFFFFFFFFu;
const uint32_t kWalking = 0xFFFFFFFEu;
const unsigned kLevelShift = 16;
const uint32_t kPartsMask = 0xFFFFu;

// Fonts whose hinting was dropped, remembered after their faces close (a face of each size, and
// the same size again after the face cache let it go, would draw hinted until its programs
// failed again); so many at most. Used under the face cache's mutex, as the faces are.
const size_t kMaxUnhintedFonts = 1024;

std::set<std::string>& unhintedFonts()
{
    static std::set<std::string> s_fonts;
    return s_fonts;
}

// What the glyphs kept by every face hold, the loaders keeping them, and the count of asks
// for a kept glyph (each loader's last ask orders them by use). Used under the face cache's
// mutex, as the faces are.
size_t s_keptGlyphBytes = 0;
unsigned long long s_keptAsks = 0;

// Never destroyed: the face cache's loaders leave it as the process exits.
std::vector<CCGlyphLoaderLinux*>& keepers()
{
    static std::vector<CCGlyphLoaderLinux*>* s_keepers = new std::vector<CCGlyphLoaderLinux*>();
    return *s_keepers;
}

// An outline glyph's bytes, with its entry.
size_t bytesOf(FT_Glyph glyph)
{
    const FT_Outline& outline = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    return sizeof(FT_OutlineGlyphRec) + 64 + static_cast<size_t>(outline.n_points) * (sizeof(FT_Vector) + 1) +
           static_cast<size_t>(outline.n_contours) * sizeof(short);
}

std::atomic<unsigned long long> s_hintedLoads(0);
std::atomic<unsigned long long> s_unhintedLoads(0);
std::atomic<unsigned long long> s_refusedGlyphs(0);
std::atomic<unsigned long long> s_hintingDrops(0);

std::atomic<CCGlyphLoaderLinux::HintingGate> s_hintingGate(nullptr);

unsigned long tableBytes(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 ? length : 0;
}

// What the face's hinting asks for past the bounds, as "N twilight points (at most M)"; false
// when it asks for no more.
bool hintingPastBounds(FT_Face face, char* why, size_t whySize)
{
    const TT_MaxProfile* maxp = static_cast<const TT_MaxProfile*>(FT_Get_Sfnt_Table(face, FT_SFNT_MAXP));
    const struct
    {
        const char* what;
        unsigned long asked;
        unsigned long bound;
    } demands[] = {
        {"twilight points", maxp ? maxp->maxTwilightPoints : 0u, CCGlyphLoaderLinux::kMaxTwilightPoints},
        {"storage cells", maxp ? maxp->maxStorage : 0u, CCGlyphLoaderLinux::kMaxStorage},
        {"function definitions", maxp ? maxp->maxFunctionDefs : 0u, CCGlyphLoaderLinux::kMaxFunctionDefs},
        {"instruction definitions", maxp ? maxp->maxInstructionDefs : 0u, CCGlyphLoaderLinux::kMaxInstructionDefs},
        {"stack elements", maxp ? maxp->maxStackElements : 0u, CCGlyphLoaderLinux::kMaxStackElements},
        {"bytes of cvt", tableBytes(face, TTAG_cvt), CCGlyphLoaderLinux::kMaxCvtBytes},
        {"bytes of fpgm", tableBytes(face, TTAG_fpgm), CCGlyphLoaderLinux::kMaxProgramBytes},
        {"bytes of prep", tableBytes(face, TTAG_prep), CCGlyphLoaderLinux::kMaxProgramBytes},
    };
    for (const auto& demand : demands)
    {
        if (demand.asked > demand.bound)
        {
            snprintf(why, whySize, "its hinting asks for %lu %s (at most %lu)", demand.asked, demand.what, demand.bound);
            return true;
        }
    }
    return false;
}

// Whether FreeType hints the face's glyphs with its auto-hinter: a TrueType font without hinting
// programs. The auto-hinter loads glyphs of its own choosing (those of each script's alignment
// zones), past any check made before a load.
bool autoHinted(FT_Face face)
{
    const TT_MaxProfile* maxp = static_cast<const TT_MaxProfile*>(FT_Get_Sfnt_Table(face, FT_SFNT_MAXP));
    return maxp && tableBytes(face, TTAG_loca) > 0 && maxp->maxSizeOfInstructions == 0
        && tableBytes(face, TTAG_fpgm) == 0 && tableBytes(face, TTAG_prep) == 0;
}

}  // namespace

struct CCGlyphLoaderLinux::Walk
{
    FT_UInt glyph;
    size_t firstPart;  // its parts, from here to the end of the walk's parts
    size_t nextPart;
    uint32_t parts;
    uint32_t levels;
};

struct CCGlyphLoaderLinux::FontCost
{
    bool hinted = true;
    // Each glyph's walk, kept once made; sized on the first walk.
    std::vector<uint32_t> glyphs;
    bool toldRefusal = false;
    // Reused by each walk.
    std::vector<Walk> walks;
    std::vector<FT_UInt> parts;
};

CCGlyphLoaderLinux::CCGlyphLoaderLinux(FT_Face face, const std::string& name, std::shared_ptr<FontCost> shared)
    : m_face(face), m_name(name), m_cost(std::move(shared)), m_keptHinted(true), m_keptBytes(0), m_lastAsk(0)
{
    m_face->size->generic.data = this;
    m_face->size->generic.finalizer = nullptr;
    if (m_cost)
    {
        return;
    }
    m_cost = std::make_shared<FontCost>();
    if (unhintedFonts().count(m_name) > 0)
    {
        // Dropped while an earlier face of it was open: told then.
        m_cost->hinted = false;
        return;
    }
    char why[128];
    if (hintingPastBounds(m_face, why, sizeof(why)) || (autoHinted(m_face) && refusesAGlyph(why, sizeof(why))))
    {
        dropHinting(why);
    }
}

// Walks every glyph of the font, each once.
bool CCGlyphLoaderLinux::refusesAGlyph(char* why, size_t whySize)
{
    for (FT_Long index = 0; index < m_face->num_glyphs; ++index)
    {
        if (partsOf(static_cast<FT_UInt>(index)) == kRefused)
        {
            snprintf(why, whySize, "its glyph %ld, which its auto-hinting may load, is made of too many parts", index);
            return true;
        }
    }
    return false;
}

CCGlyphLoaderLinux::~CCGlyphLoaderLinux()
{
    dropKept();
    m_face->size->generic.data = nullptr;
}

void CCGlyphLoaderLinux::dropKept()
{
    if (m_kept.empty())
    {
        return;
    }
    for (auto& entry : m_kept)
    {
        FT_Done_Glyph(entry.second);
    }
    m_kept.clear();
    s_keptGlyphBytes -= m_keptBytes;
    m_keptBytes = 0;
    std::vector<CCGlyphLoaderLinux*>& all = keepers();
    all.erase(std::find(all.begin(), all.end(), this));
}

// Once the glyphs kept are full, those of the faces used longest ago go, so the faces a
// session uses now keep theirs (none kept would load each glyph at each use), a font every
// screen shows among them. A render holds no kept glyph across a call to kept.
void CCGlyphLoaderLinux::makeRoom()
{
    std::vector<CCGlyphLoaderLinux*>& all = keepers();
    while (s_keptGlyphBytes >= kMaxKeptGlyphBytes)
    {
        CCGlyphLoaderLinux* longestAgo = nullptr;
        for (CCGlyphLoaderLinux* loader : all)
        {
            if (loader != this && (!longestAgo || loader->m_lastAsk < longestAgo->m_lastAsk))
            {
                longestAgo = loader;
            }
        }
        if (!longestAgo)
        {
            return;
        }
        longestAgo->dropKept();
    }
}

// Glyphs kept hinted go once the font's hinting is dropped.
void CCGlyphLoaderLinux::keepAsLoaded()
{
    if (m_keptHinted != m_cost->hinted)
    {
        dropKept();
        m_keptHinted = m_cost->hinted;
    }
}

FT_Glyph CCGlyphLoaderLinux::kept(FT_UInt index)
{
    keepAsLoaded();
    m_lastAsk = ++s_keptAsks;
    auto found = m_kept.find(index);
    if (found != m_kept.end())
    {
        return found->second;
    }
    // Past what this face alone may keep, its glyphs are loaded at each use.
    if (m_keptBytes >= kMaxKeptGlyphBytes || !load(index))
    {
        return nullptr;
    }
    // A load that dropped the font's hinting loaded the glyph unhinted, as the others now go.
    keepAsLoaded();
    if (m_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        return nullptr;
    }
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(m_face->glyph, &glyph) != 0)
    {
        return nullptr;
    }
    // Other faces' glyphs go only for a glyph this one keeps.
    makeRoom();
    const size_t bytes = bytesOf(glyph);
    if (m_kept.empty())
    {
        keepers().push_back(this);
    }
    m_kept.emplace(index, glyph);
    m_keptBytes += bytes;
    s_keptGlyphBytes += bytes;
    return glyph;
}

CCGlyphLoaderLinux* CCGlyphLoaderLinux::of(FT_Face face)
{
    return face && face->size ? static_cast<CCGlyphLoaderLinux*>(face->size->generic.data) : nullptr;
}

bool CCGlyphLoaderLinux::hinted() const
{
    return m_cost->hinted;
}

unsigned long long CCGlyphLoaderLinux::hintedLoads()
{
    return s_hintedLoads.load(std::memory_order_relaxed);
}

unsigned long long CCGlyphLoaderLinux::unhintedLoads()
{
    return s_unhintedLoads.load(std::memory_order_relaxed);
}

unsigned long long CCGlyphLoaderLinux::refusedGlyphs()
{
    return s_refusedGlyphs.load(std::memory_order_relaxed);
}

unsigned long long CCGlyphLoaderLinux::hintingDrops()
{
    return s_hintingDrops.load(std::memory_order_relaxed);
}

void CCGlyphLoaderLinux::setHintingGate(HintingGate gate)
{
    s_hintingGate.store(gate, std::memory_order_relaxed);
}

bool CCGlyphLoaderLinux::load(FT_UInt index)
{
    if (!loadable(index))
    {
        return false;
    }
    const HintingGate gate = s_hintingGate.load(std::memory_order_relaxed);
    if (m_cost->hinted && gate && !gate(m_name))
    {
        dropHinting("its host stopped its hinting");
    }
    // Hinted however long its programs take (FreeType stops one at a million instructions):
    // timing them would draw a font's text by the machine's load.
    if (m_cost->hinted)
    {
        s_hintedLoads.fetch_add(1, std::memory_order_relaxed);
        if (FT_Load_Glyph(m_face, index, kGlyphLoadFlags) == 0)
        {
            return true;
        }
    }
    s_unhintedLoads.fetch_add(1, std::memory_order_relaxed);
    const FT_Error error = FT_Load_Glyph(m_face, index, kGlyphLoadFlags | FT_LOAD_NO_HINTING);
    if (error == 0 && m_cost->hinted)
    {
        dropHinting("its hinting fails");
    }
    return error == 0;
}

void CCGlyphLoaderLinux::dropHinting(const char* why)
{
    if (!m_cost->hinted)
    {
        return;
    }
    m_cost->hinted = false;
    s_hintingDrops.fetch_add(1, std::memory_order_relaxed);
    if (unhintedFonts().size() < kMaxUnhintedFonts)
    {
        unhintedFonts().insert(m_name);
    }
    CCLog("FreeType: drawing %s unhinted: %s", m_name.c_str(), why);
}

bool CCGlyphLoaderLinux::loadable(FT_UInt index)
{
    if (partsOf(index) != kRefused)
    {
        return true;
    }
    s_refusedGlyphs.fetch_add(1, std::memory_order_relaxed);
    if (!m_cost->toldRefusal)
    {
        m_cost->toldRefusal = true;
        CCLog("FreeType: %s: glyph %u, as any made of more than %u parts or %u levels of them, is not drawn",
              m_name.c_str(), index, kMaxGlyphParts, kMaxComponentDepth);
    }
    return false;
}

// The parts of the glyph's composite record, or none for a glyph of its own outline; false when
// there are more than a glyph may have.
bool CCGlyphLoaderLinux::readParts(FT_UInt index, std::vector<FT_UInt>& parts)
{
    if (FT_Load_Glyph(m_face, index, kPartsLoadFlags) != 0 || m_face->glyph->format != FT_GLYPH_FORMAT_COMPOSITE)
    {
        // Loading it fails as soon, or it is one part.
        return true;
    }
    const FT_UInt count = m_face->glyph->num_subglyphs;
    if (count >= kMaxGlyphParts)
    {
        return false;
    }
    for (FT_UInt i = 0; i < count; ++i)
    {
        FT_Int part = 0;
        FT_UInt flags = 0;
        FT_Int arg1 = 0;
        FT_Int arg2 = 0;
        FT_Matrix transform;
        if (FT_Get_SubGlyph_Info(m_face->glyph, i, &part, &flags, &arg1, &arg2, &transform) != 0 || part < 0)
        {
            return false;
        }
        parts.push_back(static_cast<FT_UInt>(part));
    }
    return true;
}

unsigned CCGlyphLoaderLinux::partsOf(FT_UInt index)
{
    std::vector<uint32_t>& glyphs = m_cost->glyphs;
    if (index >= static_cast<FT_UInt>(std::max<FT_Long>(m_face->num_glyphs, 0)))
    {
        return 1;  // FreeType refuses it at once
    }
    if (glyphs.empty())
    {
        glyphs.assign(static_cast<size_t>(m_face->num_glyphs), kNotWalked);
    }
    if (glyphs[index] == kNotWalked)
    {
        walk(index);
    }
    return glyphs[index] == kRefused ? kRefused : (glyphs[index] & kPartsMask);
}

// Walks the glyph's parts depth first, without recursion, each glyph once for the file. A glyph
// made of too many parts (through every level) or of itself (FreeType refuses that one too) is
// refused, and so is every glyph holding it; one whose parts lie too many levels below it is
// refused, while those on the way may still be walked from nearer the top.
void CCGlyphLoaderLinux::walk(FT_UInt index)
{
    enum Refusal
    {
        kNone,
        kTooMany,
        kTooDeep
    };
    std::vector<uint32_t>& glyphs = m_cost->glyphs;
    std::vector<Walk>& walks = m_cost->walks;
    std::vector<FT_UInt>& parts = m_cost->parts;
    walks.clear();
    parts.clear();
    Refusal refusal = kNone;
    bool starting = true;
    FT_UInt next = index;
    while (refusal == kNone)
    {
        if (starting)
        {
            // Its parts go after those of the glyphs holding it.
            starting = false;
            glyphs[next] = kWalking;
            walks.push_back(Walk{next, parts.size(), parts.size(), 1, 0});
            refusal = !readParts(next, parts) ? kTooMany : walks.size() > kMaxComponentDepth + 1 ? kTooDeep : kNone;
            continue;
        }
        Walk& walk = walks.back();
        if (walk.nextPart == parts.size())
        {
            const Walk done = walk;
            glyphs[done.glyph] = done.parts | (done.levels << kLevelShift);
            parts.resize(done.firstPart);
            walks.pop_back();
            if (walks.empty())
            {
                return;
            }
            Walk& whole = walks.back();
            whole.parts += done.parts;
            whole.levels = std::max(whole.levels, done.levels + 1);
            refusal = whole.parts > kMaxGlyphParts ? kTooMany : kNone;
            continue;
        }
        const FT_UInt part = parts[walk.nextPart++];
        const uint32_t known = part < glyphs.size() ? glyphs[part] : 1u;
        if (known == kNotWalked)
        {
            starting = true;
            next = part;
            continue;
        }
        if (known == kRefused || known == kWalking)
        {
            refusal = kTooMany;
            continue;
        }
        const uint32_t levels = known >> kLevelShift;
        walk.parts += known & kPartsMask;
        walk.levels = std::max(walk.levels, levels + 1);
        refusal = walk.parts > kMaxGlyphParts ? kTooMany : walks.size() + levels > kMaxComponentDepth ? kTooDeep : kNone;
    }
    for (size_t i = 0; i < walks.size(); ++i)
    {
        glyphs[walks[i].glyph] = refusal == kTooMany || i == 0 ? kRefused : kNotWalked;
    }
}

NS_CC_END
