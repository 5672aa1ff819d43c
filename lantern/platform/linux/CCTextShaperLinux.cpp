#include "platform/linux/CCTextShaperLinux.h"

#include <hb-ft.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <type_traits>

#include "platform/CCCommon.h"
#include "platform/linux/CCGlyphLoaderLinux.h"

NS_CC_BEGIN

namespace {

static_assert(sizeof(char32_t) == sizeof(uint32_t), "text goes to HarfBuzz as it is");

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

UCharDirection directionOf(char32_t character)
{
    return u_charDirection(static_cast<UChar32>(character));
}

// Right-to-left letters, Arabic digits and the explicit direction controls.
bool isReordered(char32_t character)
{
    switch (directionOf(character))
    {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_ARABIC_NUMBER:
        return true;
    default:
        return CCTextShaperLinux::isDirectionControl(character);
    }
}

// Marks right after a bracket take the bracket's type, so its level (rule N0), and the boundary
// neutrals between them the level before them; ubidi leaves the marks the level of the neutrals
// around, which draws them apart from their bracket.
void keepMarksOnBrackets(const std::u32string& text, size_t begin, size_t end, std::vector<signed char>& levels)
{
    int bracketLevel = -1;
    for (size_t i = begin; i < end; ++i)
    {
        const char32_t c = text[i];
        const UCharDirection direction = directionOf(c);
        if (direction == U_BOUNDARY_NEUTRAL || (direction == U_DIR_NON_SPACING_MARK && bracketLevel >= 0))
        {
            levels[i - begin] = bracketLevel >= 0 ? static_cast<signed char>(bracketLevel) : levels[i - begin];
            continue;
        }
        const bool bracket = direction == U_OTHER_NEUTRAL
            && u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_BIDI_PAIRED_BRACKET_TYPE) != U_BPT_NONE;
        bracketLevel = bracket ? levels[i - begin] : -1;
    }
}

// ubidi starts a paragraph at each paragraph separator, but the text is cut into paragraphs at
// newlines only, so one inside a line stands as a tab does (many of them also cost ubidi time
// growing with their square).
UCharDirection U_CALLCONV directionInParagraph(const void*, UChar32 character)
{
    return u_charDirection(character) == U_BLOCK_SEPARATOR ? U_SEGMENT_SEPARATOR
                                                           : static_cast<UCharDirection>(U_BIDI_CLASS_DEFAULT);
}

// The paragraph level ubidi is asked for: its default levels take the first strong character's.
UBiDiLevel paragraphLevelOf(CCTextShaperLinux::ParagraphDirection direction)
{
    switch (direction)
    {
    case CCTextShaperLinux::kLeftToRight:
        return 0;
    case CCTextShaperLinux::kRightToLeft:
        return 1;
    default:
        return UBIDI_DEFAULT_LTR;
    }
}

// text[begin, end) in UTF-16, a surrogate or a value past Unicode as the replacement character
// (alone it could pair with its neighbour). Empty when it is too long for ubidi's indices.
bool toUtf16(const std::u32string& text, size_t begin, size_t end, std::vector<UChar>& units)
{
    units.clear();
    if (end - begin > static_cast<size_t>(INT32_MAX) / 2)
    {
        return false;
    }
    units.reserve(end - begin);
    for (size_t i = begin; i < end; ++i)
    {
        const char32_t c = text[i];
        const bool valid = c <= 0x10FFFF && !U_IS_SURROGATE(c);
        if (!valid || c <= 0xFFFF)
        {
            units.push_back(valid ? static_cast<UChar>(c) : 0xFFFD);
            continue;
        }
        units.push_back(U16_LEAD(c));
        units.push_back(U16_TRAIL(c));
    }
    return true;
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

CCTextShaperLinux::CCTextShaperLinux() : m_buffer(hb_buffer_create()), m_bidi(ubidi_open())
{
    if (!hb_buffer_allocation_successful(m_buffer))
    {
        CCLog("HarfBuzz: can not make a buffer");
    }
    UErrorCode status = U_ZERO_ERROR;
    UBiDiClassCallback* previous = nullptr;
    const void* previousContext = nullptr;
    if (m_bidi)
    {
        ubidi_setClassCallback(m_bidi, directionInParagraph, nullptr, &previous, &previousContext, &status);
    }
}

CCTextShaperLinux::~CCTextShaperLinux()
{
    ubidi_close(m_bidi);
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
    switch (directionOf(character))
    {
    case U_WHITE_SPACE_NEUTRAL:
    case U_BLOCK_SEPARATOR:
    case U_SEGMENT_SEPARATOR:
    case U_BOUNDARY_NEUTRAL:
        return true;
    default:
        return isDirectionControl(character);
    }
}

bool CCTextShaperLinux::isDirectionControl(char32_t character)
{
    switch (directionOf(character))
    {
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT:
    case U_LEFT_TO_RIGHT_ISOLATE:
    case U_RIGHT_TO_LEFT_ISOLATE:
    case U_FIRST_STRONG_ISOLATE:
    case U_POP_DIRECTIONAL_ISOLATE:
        return true;
    default:
        return false;
    }
}

char32_t CCTextShaperLinux::mirroredAt(char32_t character, int level)
{
    return level % 2 != 0 ? static_cast<char32_t>(u_charMirror(static_cast<UChar32>(character))) : character;
}

int CCTextShaperLinux::resolveLevels(const std::u32string& text, size_t begin, size_t end,
                                     ParagraphDirection direction)
{
    const size_t length = end - begin;
    m_levels.assign(length, 0);
    if (length == 0)
    {
        return 0;
    }
    if (!m_bidi || !toUtf16(text, begin, end, m_units))
    {
        CCLog("ubidi: can not order a paragraph of %zu characters", length);
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    ubidi_setPara(m_bidi, m_units.data(), static_cast<int32_t>(m_units.size()), paragraphLevelOf(direction), nullptr,
                  &status);
    const UBiDiLevel* levels = U_SUCCESS(status) ? ubidi_getLevels(m_bidi, &status) : nullptr;
    if (U_FAILURE(status) || !levels)
    {
        CCLog("ubidi: can not order a paragraph of %zu characters: %s", length, u_errorName(status));
        return 0;
    }
    // A character past the basic plane is two units, each at its level.
    size_t unit = 0;
    for (size_t i = 0; i < length; ++i)
    {
        m_levels[i] = static_cast<signed char>(levels[unit]);
        unit += U16_IS_LEAD(m_units[unit]) ? 2 : 1;
    }
    keepMarksOnBrackets(text, begin, end, m_levels);
    return ubidi_getParaLevel(m_bidi);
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
