#ifndef LANTERN_TEST_GLYPHLOADERFIXTURES_H
#define LANTERN_TEST_GLYPHLOADERFIXTURES_H

// What the glyph loader's tests share: its counts of loads, and fonts written at its bounds.

#include "platform/linux/CCGlyphLoaderLinux.h"
#include "support/TrueTypeWriter.h"

namespace image_test {

// The glyph loads the font engine has made: hinted, unhinted, and glyphs not loaded for their
// parts; the difference of two counts is what was made between them.
struct GlyphLoads
{
    unsigned long long hinted = 0;
    unsigned long long unhinted = 0;
    unsigned long long refused = 0;

    static GlyphLoads now()
    {
        GlyphLoads loads;
        loads.hinted = lantern::CCGlyphLoaderLinux::hintedLoads();
        loads.unhinted = lantern::CCGlyphLoaderLinux::unhintedLoads();
        loads.refused = lantern::CCGlyphLoaderLinux::refusedGlyphs();
        return loads;
    }

    GlyphLoads operator-(const GlyphLoads& before) const
    {
        GlyphLoads made;
        made.hinted = hinted - before.hinted;
        made.unhinted = unhinted - before.unhinted;
        made.refused = refused - before.refused;
        return made;
    }
};

// Hinting asking for as much as the loader lets a hinted font ask for.
inline lantern_test::TrueTypeExtras hintingAtTheBounds()
{
    using Loader = lantern::CCGlyphLoaderLinux;
    return lantern_test::hintingOf(Loader::kMaxTwilightPoints, Loader::kMaxStorage, Loader::kMaxFunctionDefs,
                                   Loader::kMaxInstructionDefs, Loader::kMaxStackElements, Loader::kMaxCvtBytes,
                                   Loader::kMaxProgramBytes);
}

}

#endif
