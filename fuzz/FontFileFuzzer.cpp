// Reads the input as a text, a zero byte and a TTF (or any FreeType) font file (an input
// without a zero byte is all font) through the text renderer the labels use: takes the
// font's face at two sizes, measures texts wrapped to a width and draws them, with a stroke
// and a shadow, into a small bitmap: the harness's own texts, one of them ordered right to
// left and shaped (on the font when it has those characters, else on the fonts it falls
// back to), one of letters written with combining marks and of more marks and joiners on one
// letter than one cluster is shaped with, one of a character from each of forty fallback fonts
// (more faces at each size than the renderer's cache keeps), and the input's text, whose
// direction is asked too, as an edit box asks it. The client draws installed fonts only, hinted
// however long their programs run; a mutated font's may each run until FreeType stops them, a
// million instructions a glyph, so the harness bounds its own run: past kHintingSeconds of an
// input, its font's glyphs load unhinted.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/linux/CCFontResolverLinux.h"
#include "platform/linux/CCGlyphLoaderLinux.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "support/FallbackFonts.h"

namespace {

const unsigned int kCanvasWidth = 96;
const unsigned int kCanvasHeight = 48;
// Latin, Hebrew and digits in one line, Arabic joined, a Devanagari vowel sign, an isolate,
// Latin turned around with its brackets mirrored.
const char* const kShapedText =
    "abc \u05d0\u05d1\u05d2 123\n\u0628\u0628 \u0915\u093f \u2067\u05d0 x\u2069 \u202e(Ay)\u202c";
const int kFallbackFonts = 40;
// Of the second libFuzzer allows an input (-timeout=1): each glyph past it costs one load.
const std::chrono::duration<double> kHintingSeconds(0.25);

// "Ag" and a character of each fallback font.
std::string s_fallbackText;
// Decomposed Latin, then 40 fathas on a beh and 40 joiners on a ka.
std::string s_markedText = "cho\u031bi e\u0323\u0302 \u0628";

// The input's font file, and when the input began.
std::string s_inputPath;
std::chrono::steady_clock::time_point s_inputStart;

bool hintingWithinTime(const std::string& font)
{
    return font != s_inputPath || std::chrono::steady_clock::now() - s_inputStart < kHintingSeconds;
}

void drawWith(lantern::CCTextRendererLinux& renderer, const std::string& text, bool effects)
{
    renderer.measure(text, 80, 40);
    std::vector<unsigned char> pixels(kCanvasWidth * kCanvasHeight * 4);
    lantern::CCTextCanvas canvas;
    canvas.pixels = pixels.data();
    canvas.width = kCanvasWidth;
    canvas.height = kCanvasHeight;
    lantern::CCTextDrawing drawing;
    drawing.width = 80;
    drawing.height = 40;
    drawing.alignment = lantern::CCTextDrawing::kCenter;
    drawing.stroke = effects;
    drawing.strokeSize = 2;
    drawing.shadow = effects;
    drawing.shadowDeltaX = 2;
    drawing.shadowDeltaY = -2;
    drawing.shadowBlur = 1;
    renderer.draw(text, drawing, canvas);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A character a font lacks is looked for in the installed fonts and the fallback fonts
    // written here: fontconfig loads its configuration once, before the inputs whose memory
    // is watched.
    const lantern_test::FallbackFonts fonts(lantern_fuzz::inputFolder() + "/fallback-fonts", kFallbackFonts);
    if (!fonts.written())
    {
        abort();
    }
    fonts.use();
    s_fallbackText = "Ag " + fonts.text();
    lantern::CCGlyphLoaderLinux::setHintingGate(hintingWithinTime);
    for (int i = 0; i < 40; ++i)
    {
        s_markedText += "\u064e";
    }
    s_markedText += "\n\u0915";
    for (int i = 0; i < 40; ++i)
    {
        s_markedText += "\u200d";
    }
    lantern::CCFontFile file;
    lantern::CCFontResolverLinux::sharedResolver().systemFontFile(file);
    lantern::CCFontResolverLinux::sharedResolver().fileForCharacter(0x4E2D, file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The renderer keeps faces open and files held by path: each input gets a file of its own,
    // gone once read (an open face keeps its mapping).
    static unsigned long s_inputs = 0;
    const uint8_t* zero = static_cast<const uint8_t*>(memchr(data, 0, size));
    const std::string text = zero ? std::string(reinterpret_cast<const char*>(data), zero - data) : std::string();
    const uint8_t* font = zero ? zero + 1 : data;
    const std::string path =
        lantern_fuzz::writeInput(font, size - (font - data), "-" + std::to_string(s_inputs++) + ".ttf");
    s_inputPath = path;
    s_inputStart = std::chrono::steady_clock::now();
    for (float fontSize : {12.0f, 48.0f})
    {
        lantern::CCTextRendererLinux renderer;
        if (renderer.selectFontFile(path, 0, fontSize))
        {
            drawWith(renderer, "Lantern 17 Wg", false);
            drawWith(renderer, "Ag ~\n{|}", true);
            drawWith(renderer, kShapedText, true);
            drawWith(renderer, s_markedText, true);
            drawWith(renderer, text, true);
            drawWith(renderer, s_fallbackText, false);
            renderer.lastCharacter(text);
        }
    }
    lantern::CCImageTextRenderer::endsRightToLeft(text);
    unlink(path.c_str());
    return 0;
}
