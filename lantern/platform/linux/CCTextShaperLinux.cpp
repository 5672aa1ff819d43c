#include "platform/linux/CCTextShaperLinux.h"

#include <fribidi.h>
#include <hb-ft.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <type_traits>

#include "platform/CCCommon.h"
#include "platform/linux/CCGlyphLoaderLinux.h"

NS_CC_BEGIN

namespace {

static_assert(std::is_same<FriBidiCharType, uint32_t>::value && std::is_same<FriBidiBracketType, uint32_t>::value,
              "FriBidi's types are the shaper's buffers");
static_assert(sizeof(char32_t) == sizeof(FriBidiChar) && sizeof(char32_t) == sizeof(uint32_t),
              "text goes to FriBidi and HarfBuzz as it is");

// Below Hebrew only Latin, Greek, Coptic, Cyrillic and Armenian letters, left to right,
// with digits, punctuation and combining marks: nothing there is reordered or shaped.
const char32_t kFirstShapedCharacter = 0x0590;
// The first combining mark, the combining grave accent.
const char32_t kFirstMark = 0x0300;
// HarfBuzz reads at most this many characters on each side of a run as its context.
const size_t kShapingContext = 5;

std::atomic<unsigned long long> s_piecesShaped(0);

// Scripts that keep their glyph-per-character layout; HB_SCRIPT_COMMON and
// HB_SCRIPT_INHERITED take the script around them.
const hb_script_t kUnshapedScripts[] = {
    HB_SCRIPT_COMMON,   HB_SCRIPT_INHERITED, HB_SCRIPT_UNKNOWN,  HB_SCRIPT_LATIN,    HB_SCRIPT_GREEK,
    HB_SCRIPT_COPTIC,   HB_SCRIPT_CYRILLIC,  HB_SCRIPT_ARMENIAN, HB_SCRIPT_GEORGIAN, HB_SCRIPT_HAN,
    HB_SCRIPT_HIRAGANA, HB_SCRIPT_KATAKANA,  HB_SCRIPT_BOPOMOFO, HB_SCRIPT_HANGUL,   HB_SCRIPT_YI,
    HB_SCRIPT_BRAILLE,
};

// No character's canonical decomposition is longer.
const size_t kLongestDecomposition = 4;

// What of a character's canonical decomposition continues a cluster: those before its first
// character that does not, and those after its last; all of them, and both counts, when none does not.
struct Continuing
{
    unsigned leading = 0;
    unsigned trailing = 0;
    bool whole = true;
};

// Appends the canonical decomposition of the character to the characters, up to their capacity.
void decompose(hb_unicode_funcs_t* funcs, hb_codepoint_t character, hb_codepoint_t* characters, size_t& count)
{
    hb_codepoint_t first = 0;
    hb_codepoint_t second = 0;
    if (!hb_unicode_decompose(funcs, character, &first, &second))
    {
        if (count < kLongestDecomposition)
        {
            characters[count++] = character;
        }
        return;
    }
    decompose(funcs, first, characters, count);
    if (second != 0)
    {
        decompose(funcs, second, characters, count);
    }
}

Continuing continuingOf(char32_t character)
{
    hb_codepoint_t characters[kLongestDecomposition];
    size_t count = 0;
    decompose(hb_unicode_funcs_get_default(), character, characters, count);
    Continuing continuing;
    for (size_t i = 0; i < count; ++i)
    {
        if (!CCTextShaperLinux::continuesCluster(characters[i]))
        {
            continuing.whole = false;
            continuing.trailing = 0;
            continue;
        }
        continuing.leading += continuing.whole ? 1 : 0;
        ++continuing.trailing;
    }
    return continuing;
}

// Right-to-left letters, Arabic digits and the explicit direction controls.
bool isReordered(char32_t character)
{
    const FriBidiCharType type = fribidi_get_bidi_type(character);
    return FRIBIDI_IS_RTL(type) || type == FRIBIDI_TYPE_AN || FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type);
}

// The HarfBuzz font of a FreeType face lives on the face: FreeType drops it with the face.
void dropFont(void* object)
{
    FT_Face face = static_cast<FT_Face>(object);
    hb_font_destroy(static_cast<hb_font_t*>(face->generic.data));
    face->generic.data = nullptr;
}

// Whether HarfBuzz may have FreeType load the glyph: not one its face's loader refuses.
bool loadable(void* face, hb_codepoint_t glyph)
{
    CCGlyphLoaderLinux* loader = CCGlyphLoaderLinux::of(static_cast<FT_Face>(face));
    return !loader || loader->loadable(glyph);
}

// The calls of HarfBuzz's FreeType font that load glyphs (an advance too, in a font of variations
// without their advances) go through these, which load no glyph the loader refuses; the others
// go straight to it.
void guardedAdvances(hb_font_t* font, void* face, unsigned int count, const hb_codepoint_t* glyphs,
                     unsigned int glyphStride, hb_position_t* advances, unsigned int advanceStride, void*)
{
    hb_font_t* parent = hb_font_get_parent(font);
    for (unsigned int i = 0; i < count; ++i)
    {
        *advances = loadable(face, *glyphs) ? hb_font_get_glyph_h_advance(parent, *glyphs) : 0;
        glyphs = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(glyphs) + glyphStride);
        advances = reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advances) + advanceStride);
    }
}

hb_bool_t guardedExtents(hb_font_t* font, void* face, hb_codepoint_t glyph, hb_glyph_extents_t* extents, void*)
{
    return loadable(face, glyph) && hb_font_get_glyph_extents(hb_font_get_parent(font), glyph, extents);
}

hb_bool_t guardedContourPoint(hb_font_t* font, void* face, hb_codepoint_t glyph, unsigned int point,
                              hb_position_t* x, hb_position_t* y, void*)
{
    return loadable(face, glyph) && hb_font_get_glyph_contour_point(hb_font_get_parent(font), glyph, point, x, y);
}

hb_bool_t guardedVerticalOrigin(hb_font_t* font, void* face, hb_codepoint_t glyph, hb_position_t* x,
                                hb_position_t* y, void*)
{
    return loadable(face, glyph) && hb_font_get_glyph_v_origin(hb_font_get_parent(font), glyph, x, y);
}

hb_font_funcs_t* guardedFuncs()
{
    static hb_font_funcs_t* s_funcs = [] {
        hb_font_funcs_t* funcs = hb_font_funcs_create();
        hb_font_funcs_set_glyph_h_advances_func(funcs, guardedAdvances, nullptr, nullptr);
        hb_font_funcs_set_glyph_extents_func(funcs, guardedExtents, nullptr, nullptr);
        hb_font_funcs_set_glyph_contour_point_func(funcs, guardedContourPoint, nullptr, nullptr);
        hb_font_funcs_set_glyph_v_origin_func(funcs, guardedVerticalOrigin, nullptr, nullptr);
        hb_font_funcs_make_immutable(funcs);
        return funcs;
    }();
    return s_funcs;
}

// HarfBuzz places glyphs at their outlines' own advances, unrounded, as the platform's string
// drawing places text (hinting rounds each advance to a whole pixel, which would open the
// joins of Arabic letters and move marks off their bases).
hb_font_t* fontOf(FT_Face face)
{
    if (face->generic.data)
    {
        return static_cast<hb_font_t*>(face->generic.data);
    }
    hb_font_t* parent = hb_ft_font_create(face, nullptr);
    hb_font_t* font = hb_font_create_sub_font(parent);
    hb_font_destroy(parent);
    hb_font_set_funcs(font, guardedFuncs(), face, nullptr);
    face->generic.data = font;
    face->generic.finalizer = dropFont;
    return font;
}

}  // namespace

CCTextShaperLinux& CCTextShaperLinux::sharedShaper()
{
    static CCTextShaperLinux shaper;
    return shaper;
}

CCTextShaperLinux::CCTextShaperLinux() : m_buffer(hb_buffer_create())
{
    if (!hb_buffer_allocation_successful(m_buffer))
    {
        CCLog("HarfBuzz: can not make a buffer");
    }
}

CCTextShaperLinux::~CCTextShaperLinux()
{
    hb_buffer_destroy(m_buffer);
}

bool CCTextShaperLinux::needsShaping(const std::u32string& text, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i)
    {
        const char32_t c = text[i];
        if (c >= kFirstMark
            && (isMark(c) || (c >= kFirstShapedCharacter && (isReordered(c) || isShapedScript(scriptOf(c))))))
        {
            return true;
        }
    }
    return false;
}

bool CCTextShaperLinux::isMark(char32_t character)
{
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), character))
    {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

hb_script_t CCTextShaperLinux::scriptOf(char32_t character)
{
    return hb_unicode_script(hb_unicode_funcs_get_default(), character);
}

bool CCTextShaperLinux::isShapedScript(hb_script_t script)
{
    return std::find(std::begin(kUnshapedScripts), std::end(kUnshapedScripts), script) == std::end(kUnshapedScripts);
}

bool CCTextShaperLinux::continuesCluster(char32_t character)
{
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    return isMark(character) || hb_unicode_general_category(funcs, character) == HB_UNICODE_GENERAL_CATEGORY_FORMAT
        || hb_unicode_combining_class(funcs, character) != HB_UNICODE_COMBINING_CLASS_NOT_REORDERED;
}

size_t CCTextShaperLinux::streamSafeEnd(const std::u32string& text, size_t begin, size_t end)
{
    unsigned inRow = 0;
    for (size_t i = begin; i < end; ++i)
    {
        const Continuing continuing = continuingOf(text[i]);
        if (i > begin && inRow + continuing.leading > kMaxContinuingCharacters)
        {
            return i;
        }
        inRow = continuing.whole ? inRow + continuing.leading : continuing.trailing;
    }
    return end;
}

bool CCTextShaperLinux::resetsAtLineEnd(char32_t character)
{
    const FriBidiCharType type = fribidi_get_bidi_type(character);
    return FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(type) || FRIBIDI_IS_ISOLATE(type);
}

bool CCTextShaperLinux::isDirectionControl(char32_t character)
{
    const FriBidiCharType type = fribidi_get_bidi_type(character);
    return FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type);
}

char32_t CCTextShaperLinux::mirroredAt(char32_t character, int level)
{
    FriBidiChar mirror = character;
    return level % 2 != 0 && fribidi_get_mirror_char(character, &mirror) ? mirror : character;
}

int CCTextShaperLinux::resolveLevels(const std::u32string& text, size_t begin, size_t end,
                                     ParagraphDirection paragraphDirection)
{
    const size_t length = end - begin;
    m_levels.assign(length, 0);
    if (length == 0)
    {
        return 0;
    }
    if (length > static_cast<size_t>(INT_MAX))
    {
        CCLog("FriBidi: a paragraph of %zu characters is too long to order", length);
        return 0;
    }
    const FriBidiChar* characters = reinterpret_cast<const FriBidiChar*>(text.data() + begin);
    const FriBidiStrIndex count = static_cast<FriBidiStrIndex>(length);
    m_bidiTypes.resize(length);
    m_bracketTypes.resize(length);
    fribidi_get_bidi_types(characters, count, m_bidiTypes.data());
    fribidi_get_bracket_types(characters, count, m_bidiTypes.data(), m_bracketTypes.data());
    FriBidiParType direction = paragraphDirection == kLeftToRight ? FRIBIDI_PAR_LTR
                             : paragraphDirection == kRightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(m_bidiTypes.data(), m_bracketTypes.data(), count, &direction,
                                            m_levels.data()) == 0)
    {
        CCLog("FriBidi: can not order a paragraph of %zu characters", length);
        m_levels.assign(length, 0);
        return 0;
    }
    return FRIBIDI_IS_RTL(direction) ? 1 : 0;
}

void CCTextShaperLinux::reorderLine(const std::vector<unsigned char>& levels, size_t first, std::vector<size_t>& order)
{
    const size_t count = levels.size();
    order.resize(count);
    for (size_t n = 0; n < count; ++n)
    {
        order[n] = first + n;
    }
    if (count == 0)
    {
        return;
    }
    // From the highest level down to the lowest odd one, each run at that level or above is
    // reversed. A run stays in place as a whole, so the levels need not move with it.
    const int highest = *std::max_element(levels.begin(), levels.end());
    int lowestOdd = highest + 1;
    for (unsigned char level : levels)
    {
        lowestOdd = level % 2 ? std::min(lowestOdd, static_cast<int>(level)) : lowestOdd;
    }
    for (int level = highest; level >= lowestOdd; --level)
    {
        size_t n = 0;
        while (n < count)
        {
            size_t runEnd = n;
            while (runEnd < count && levels[runEnd] >= level)
            {
                ++runEnd;
            }
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(n), order.begin() + static_cast<std::ptrdiff_t>(runEnd));
            n = runEnd + 1;
        }
    }
}

void CCTextShaperLinux::resolveScripts(const std::u32string& text, size_t begin, size_t end)
{
    m_scripts.resize(end - begin);
    // Marks and shared characters take the script before them; those at the start the first after them.
    hb_script_t current = HB_SCRIPT_COMMON;
    for (size_t i = begin; i < end; ++i)
    {
        const hb_script_t own = scriptOf(text[i]);
        if (own != HB_SCRIPT_COMMON && own != HB_SCRIPT_INHERITED)
        {
            if (current == HB_SCRIPT_COMMON)
            {
                std::fill(m_scripts.begin(), m_scripts.begin() + (i - begin), own);
            }
            current = own;
        }
        m_scripts[i - begin] = current;
    }
}

bool CCTextShaperLinux::shape(FT_Face face, const std::u32string& text, size_t contextBegin,
                              size_t contextEnd, size_t begin, size_t end, int level, hb_script_t script)
{
    m_glyphs.clear();
    if (end - begin > static_cast<size_t>(INT_MAX) - 2 * kShapingContext)
    {
        CCLog("HarfBuzz: a run of %zu characters is too long to shape", end - begin);
        return false;
    }
    for (size_t piece = begin; piece < end;)
    {
        const size_t pieceEnd = streamSafeEnd(text, piece, end);
        if (!shapePiece(face, text, contextBegin, contextEnd, piece, pieceEnd, level, script))
        {
            m_glyphs.clear();
            return false;
        }
        piece = pieceEnd;
    }
    // The pieces, each in the order of the text, turned into visual order.
    if (level % 2 != 0)
    {
        std::reverse(m_glyphs.begin(), m_glyphs.end());
    }
    return true;
}

unsigned long long CCTextShaperLinux::piecesShaped()
{
    return s_piecesShaped.load(std::memory_order_relaxed);
}

bool CCTextShaperLinux::shapePiece(FT_Face face, const std::u32string& text, size_t contextBegin,
                                   size_t contextEnd, size_t begin, size_t end, int level, hb_script_t script)
{
    const size_t from = std::max(contextBegin, begin - std::min(begin, kShapingContext));
    const size_t to = std::min(contextEnd, end + kShapingContext);
    hb_buffer_clear_contents(m_buffer);
    hb_buffer_add_utf32(m_buffer, reinterpret_cast<const uint32_t*>(text.data() + from), static_cast<int>(to - from),
                        static_cast<unsigned int>(begin - from), static_cast<int>(end - begin));
    hb_buffer_set_direction(m_buffer, level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(m_buffer, script);
    unsigned int flags = HB_BUFFER_FLAG_DEFAULT;
    flags |= begin == contextBegin ? HB_BUFFER_FLAG_BOT : 0;
    flags |= end == contextEnd ? HB_BUFFER_FLAG_EOT : 0;
    hb_buffer_set_flags(m_buffer, static_cast<hb_buffer_flags_t>(flags));
    s_piecesShaped.fetch_add(1, std::memory_order_relaxed);
    hb_shape(fontOf(face), m_buffer, nullptr, 0);
    if (!hb_buffer_allocation_successful(m_buffer))
    {
        CCLog("HarfBuzz: can not shape a run of %zu characters", end - begin);
        return false;
    }
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(m_buffer, nullptr);
    const bool rightToLeft = level % 2 != 0;
    for (unsigned int k = 0; k < count; ++k)
    {
        const unsigned int i = rightToLeft ? count - 1 - k : k;
        m_glyphs.push_back(Glyph{infos[i].codepoint, from + infos[i].cluster, positions[i].x_advance,
                                 positions[i].x_offset, positions[i].y_offset});
    }
    return true;
}

NS_CC_END
