// Marks on letters. A run is shaped in stream-safe pieces: past 30 characters in a row that
// continue a cluster (marks, joiners and other format characters) a new cluster begins, so
// that any number of marks on one letter costs HarfBuzz work in proportion to them, while
// honest text, which puts a handful on a letter, is shaped whole as it always was. A letter
// with marks in a script drawn a glyph per character (Latin, Greek, Cyrillic, kana) is shaped
// alone: it draws as its precomposed character does, or with its marks on it.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/CCImage.h"
#include "platform/linux/CCTextShaperLinux.h"
#include "support/GLPixels.h"

using namespace lantern;

namespace {

const std::string kFonts = "/usr/share/fonts/truetype/";
const std::string kSans = kFonts + "dejavu/DejaVuSans.ttf";
const std::string kDevanagari = kFonts + "lohit-devanagari/Lohit-Devanagari.ttf";
const int kFontSize = 32;
const int kHostileLength = 28000;
const size_t kLongestCluster = CCTextShaperLinux::kMaxContinuingCharacters + 1;

// The first text, then the unit that many times.
std::u32string repeated(std::u32string text, const char32_t* unit, int times)
{
    for (int i = 0; i < times; ++i)
    {
        text += unit;
    }
    return text;
}

std::unique_ptr<CCImage> render(const std::string& text, const char* font, int width)
{
    std::unique_ptr<CCImage> image(new CCImage());
    EXPECT_TRUE(image->initWithString(text.c_str(), width, 0, CCImage::kAlignTopLeft, font, kFontSize));
    return image;
}

// A font file's face at the tests' size, as the renderer opens it, closed with the object.
class Face
{
public:
    explicit Face(const std::string& path)
    {
        if (FT_Init_FreeType(&m_library) != 0)
        {
            m_library = nullptr;
            return;
        }
        if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0 || FT_Set_Pixel_Sizes(m_face, 0, kFontSize) != 0)
        {
            m_face = nullptr;
        }
    }
    ~Face()
    {
        if (m_face)
        {
            FT_Done_Face(m_face);
        }
        if (m_library)
        {
            FT_Done_FreeType(m_library);
        }
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    FT_Face get() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// Where each cluster of the glyphs begins in the text, in the order of the text.
std::vector<size_t> clusterStarts(const std::vector<CCTextShaperLinux::Glyph>& glyphs)
{
    std::vector<size_t> starts;
    for (const CCTextShaperLinux::Glyph& glyph : glyphs)
    {
        starts.push_back(glyph.cluster);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

TEST(TextMarks, APieceEndsBeforeItsThirtyFirstCharacterContinuingACluster)
{
    const struct
    {
        const char* name;
        std::u32string text;
        size_t end;  // of the first piece
    } cases[] = {
        {"thirty fathas on a beh", repeated(U"\u0628", U"\u064e", 30), 31},
        {"thirty-one", repeated(U"\u0628", U"\u064e", 31), 31},
        {"a second letter counts afresh", repeated(repeated(U"\u0628", U"\u064e", 30) + U"\u0628", U"\u064e", 30), 62},
        // What counts is each character's canonical decomposition: e and an acute, then 29.
        {"thirty acutes on e with an acute", repeated(U"\u00e9", U"\u0301", 30), 30},
        {"thirty acutes on e", repeated(U"e", U"\u0301", 30), 31},
        // The Greek dialytika tonos is two marks.
        {"fifteen dialytika tonos", repeated(U"a", U"\u0344", 15), 16},
        {"sixteen", repeated(U"a", U"\u0344", 16), 16},
        // HarfBuzz walks over format characters to place a mark on its letter.
        {"marks between zero-width spaces", repeated(U"a", U"\u0301\u200b", 16), 31},
        {"joiners", repeated(U"\u0915", U"\u200d", 31), 31},
        {"non-joiners", repeated(U"\u0915", U"\u200c", 31), 31},
        {"a spacing mark", repeated(U"\u0915", U"\u093f", 31), 31},
        {"marks on nothing", repeated(U"", U"\u05b8", 31), 30},
        {"vocalised Arabic", U"\u0628\u0651\u064e\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064e\u0647\u0650", 15},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CCTextShaperLinux::streamSafeEnd(c.text, 0, c.text.size()), c.end) << c.name;
    }
    // A piece holds at least one character, and the count goes on from where it starts.
    const std::u32string marks = repeated(U"", U"\u064e", 100);
    EXPECT_EQ(CCTextShaperLinux::streamSafeEnd(marks, 60, 100), 90u);
    EXPECT_EQ(CCTextShaperLinux::streamSafeEnd(marks, 99, 100), 100u);
}

// Any number of marks or joiners after one letter is shaped as clusters of at most 31
// characters, a new one beginning at each piece; the glyphs hold every character.
TEST(TextMarks, ManyMarksOnOneLetterAreShapedInClustersOfAtMostThirtyOneCharacters)
{
    const struct
    {
        const char* name;
        const std::string& font;
        std::u32string text;
        int level;
        hb_script_t script;
    } cases[] = {
        {"fathas on a beh", kSans, repeated(U"\u0628", U"\u064e", kHostileLength), 1,
         HB_SCRIPT_ARABIC},
        {"points on a bet", kSans, repeated(U"\u05d1", U"\u05b8", kHostileLength), 1,
         HB_SCRIPT_HEBREW},
        {"Syriac vowels on an olaph", kSans, repeated(U"\u0710", U"\u0730", kHostileLength), 1,
         HB_SCRIPT_SYRIAC},
        {"acutes on a", kSans, repeated(U"a", U"\u0301", kHostileLength), 0, HB_SCRIPT_LATIN},
        {"fathas between zero-width spaces", kSans,
         repeated(U"\u0628", U"\u064e\u200b", kHostileLength / 2), 1, HB_SCRIPT_ARABIC},
        {"joiners on a ka", kDevanagari, repeated(U"\u0915", U"\u200d", kHostileLength), 0,
         HB_SCRIPT_DEVANAGARI},
        {"non-joiners on a ka", kDevanagari, repeated(U"\u0915", U"\u200c", kHostileLength), 0,
         HB_SCRIPT_DEVANAGARI},
        {"viramas and joiners on a ka", kDevanagari,
         repeated(U"\u0915", U"\u094d\u200d", kHostileLength / 2), 0, HB_SCRIPT_DEVANAGARI},
    };
    CCTextShaperLinux shaper;
    for (const auto& c : cases)
    {
        const Face face(c.font);
        ASSERT_NE(face.get(), nullptr) << c.font;
        const size_t length = c.text.size();
        ASSERT_TRUE(shaper.shape(face.get(), c.text, 0, length, 0, length, c.level, c.script)) << c.name;
        const std::vector<size_t> starts = clusterStarts(shaper.glyphs());
        ASSERT_FALSE(starts.empty()) << c.name;
        EXPECT_EQ(starts.front(), 0u) << c.name;
        size_t longest = 0;
        for (size_t k = 0; k < starts.size(); ++k)
        {
            longest = std::max(longest, (k + 1 < starts.size() ? starts[k + 1] : length) - starts[k]);
        }
        EXPECT_LE(longest, kLongestCluster) << c.name;
        size_t piece = 0;
        while (piece < length && std::binary_search(starts.begin(), starts.end(), piece))
        {
            piece = CCTextShaperLinux::streamSafeEnd(c.text, piece, length);
        }
        EXPECT_EQ(piece, length) << c.name << ": no cluster begins at the piece at " << piece;
    }
}

// Text written with combining marks (as an input method or a decomposing normaliser gives it)
// draws as the same text written with precomposed characters: the same pixels, and so the
// same size, wherever it stands.
TEST(TextMarks, DecomposedTextDrawsAsComposedText)
{
    const struct
    {
        const char* name;
        std::string decomposed;
        std::string composed;
    } cases[] = {
        {"Vietnamese", "cho\u031bi ngu\u031bo\u031b\u0300i \u0111ie\u0302\u0309m Vie\u0323\u0302t",
         "ch\u01a1i ng\u01b0\u1eddi \u0111i\u1ec3m Vi\u1ec7t"},
        {"marks out of canonical order", "Vie\u0302\u0323t", "Vi\u1ec7t"},
        {"Latin, Cyrillic and Greek", "l\u030c \u0438\u0306 \u03b1\u0301 \u00e9\u0301", "\u013e \u0439 \u03ac \u00e9\u0301"},
        {"kana with voicing marks, from the fallback font", "\u304b\u3099\u30cf\u309a", "\u304c\u30d1"},
        {"a Latin word in a Hebrew sentence", "\u05e9\u05dc\u05d5\u05dd cafe\u0301", "\u05e9\u05dc\u05d5\u05dd caf\u00e9"},
        {"Latin turned around by an override", "\u202ecafe\u0301 (x\u0301)\u202c", "\u202ecaf\u00e9 (x\u0301)\u202c"},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<CCImage> decomposed = render(c.decomposed, "Helvetica", 0);
        const std::unique_ptr<CCImage> composed = render(c.composed, "Helvetica", 0);
        EXPECT_EQ(decomposed->getWidth(), composed->getWidth()) << c.name;
        EXPECT_EQ(decomposed->getHeight(), composed->getHeight()) << c.name;
        if (decomposed->getWidth() != composed->getWidth() || decomposed->getHeight() != composed->getHeight())
        {
            continue;
        }
        const size_t bytes = static_cast<size_t>(composed->getWidth()) * composed->getHeight() * 4;
        EXPECT_TRUE(std::equal(composed->getData(), composed->getData() + bytes, decomposed->getData())) << c.name;
    }
}

// A mark no precomposed character holds sits over the middle of its letter, narrow or wide,
// not over the letter before or after it: the ink it adds between two m's is centred within a
// quarter of the letter's width of the letter's middle.
TEST(TextMarks, AMarkIsDrawnOverItsLetter)
{
    const struct
    {
        const char* name;
        const char* letter;
        const char* mark;
    } cases[] = {
        {"a diaeresis on l", "l", "\u0308"}, {"a tilde on l", "l", "\u0303"},       {"a dot below l", "l", "\u0323"},
        {"an acute on W", "W", "\u0301"},    {"a tilde below W", "W", "\u0330"},
    };
    for (const auto& c : cases)
    {
        const std::string name = c.name;
        const int letterBegin = static_cast<int>(render("m", "Helvetica", 0)->getWidth());
        const int letterEnd = static_cast<int>(render(std::string("m") + c.letter, "Helvetica", 0)->getWidth());
        const std::unique_ptr<CCImage> bare = render(std::string("m") + c.letter + "m", "Helvetica", 0);
        const std::unique_ptr<CCImage> marked = render(std::string("m") + c.letter + c.mark + "m", "Helvetica", 0);
        ASSERT_EQ(marked->getWidth(), bare->getWidth()) << name;
        ASSERT_EQ(marked->getHeight(), bare->getHeight()) << name;
        int inkBegin = INT_MAX;
        int inkEnd = INT_MIN;
        for (size_t i = 0; i < static_cast<size_t>(bare->getWidth()) * bare->getHeight(); ++i)
        {
            if (marked->getData()[i * 4 + 3] != bare->getData()[i * 4 + 3])
            {
                const int x = static_cast<int>(i % bare->getWidth());
                inkBegin = std::min(inkBegin, x);
                inkEnd = std::max(inkEnd, x + 1);
            }
        }
        ASSERT_LT(inkBegin, inkEnd) << name;
        EXPECT_LE(std::abs((inkBegin + inkEnd) - (letterBegin + letterEnd)), (letterEnd - letterBegin) / 2) << name;
    }
}

// Honest text with marks, and text without them, keeps the pixels it had when each run was
// shaped whole: the references are the renderer's own drawings from then.
TEST(TextMarks, HonestTextKeepsItsPixels)
{
    const struct
    {
        const char* reference;
        std::string text;
        const char* font;
    } cases[] = {
        {"marks_arabic_vocalised",
         "\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064e\u0647\u0650 "
         "\u0627\u0644\u0631\u0651\u064e\u062d\u0652\u0645\u064e\u0670\u0646\u0650 "
         "\u0627\u0644\u0631\u0651\u064e\u062d\u0650\u064a\u0645\u0650 "
         "\u0627\u0644\u0652\u062d\u064e\u0645\u0652\u062f\u064f \u0644\u0650\u0644\u0651\u064e\u0647\u0650 "
         "\u0631\u064e\u0628\u0651\u0650 \u0627\u0644\u0652\u0639\u064e\u0670\u0644\u064e\u0645\u0650\u064a\u0646\u064e",
         "Helvetica"},
        {"marks_hebrew_pointed",
         "\u05d1\u05bc\u05b0\u05e8\u05b5\u05d0\u05e9\u05c1\u05b4\u05d9\u05ea "
         "\u05d1\u05bc\u05b8\u05e8\u05b8\u05d0 \u05d0\u05b1\u05dc\u05b9\u05d4\u05b4\u05d9\u05dd "
         "\u05d0\u05b5\u05ea \u05d4\u05b7\u05e9\u05bc\u05c1\u05b8\u05de\u05b7\u05d9\u05b4\u05dd "
         "\u05d5\u05b0\u05d0\u05b5\u05ea \u05d4\u05b8\u05d0\u05b8\u05e8\u05b6\u05e5",
         "Helvetica"},
        {"marks_devanagari_joiners",
         "\u0915\u094d\u200d\u0937 \u0915\u094d\u200c\u0937 \u0930\u094d\u200d\u092f "
         "\u0928\u092e\u0938\u094d\u0924\u0947 \u0926\u0941\u0928\u093f\u092f\u093e",
         "Lohit Devanagari"},
        {"marks_vietnamese_composed",
         "Ti\u1ebfng Vi\u1ec7t: ng\u01b0\u1eddi ch\u01a1i \u0111\u01b0\u1ee3c \u0111i\u1ec3m cao nh\u1ea5t",
         "Helvetica"},
        {"marks_none", "Caf\u00e9 \u03a9\u03bc\u03ad\u03b3\u03b1 \u0416\u0438\u0437\u043d\u044c \u4e2d\u6587\u304b\u306a",
         "Helvetica"},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<CCImage> image = render(c.text, c.font, 400);
        lantern_test::RGBAImage pixels;
        pixels.width = image->getWidth();
        pixels.height = image->getHeight();
        pixels.pixels.assign(image->getData(), image->getData() + static_cast<size_t>(pixels.width) * pixels.height * 4);
        EXPECT_TRUE(lantern_test::matchesReference(pixels, c.reference, 0));
    }
}

}  // namespace
