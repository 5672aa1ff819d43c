// Reads the input as a TTF (or any FreeType) font file through the text renderer the labels
// use: takes its face at two sizes, measures text wrapped to a width and draws it, with a
// stroke and a shadow, into a small bitmap; and a text of one character from each of forty
// fallback fonts beside it, more faces at each size than the renderer's cache keeps.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/linux/CCFontResolverLinux.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "support/FallbackFonts.h"

namespace {

const unsigned int kCanvasWidth = 96;
const unsigned int kCanvasHeight = 48;
const int kFallbackFonts = 40;

// "Ag" and a character of each fallback font.
std::string s_fallbackText;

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
    const std::string path = lantern_fuzz::writeInput(data, size, "-" + std::to_string(s_inputs++) + ".ttf");
    for (float size : {12.0f, 48.0f})
    {
        lantern::CCTextRendererLinux renderer;
        if (renderer.selectFontFile(path, 0, size))
        {
            drawWith(renderer, "Lantern 17 Wg", false);
            drawWith(renderer, "Ag ~\n{|}", true);
            drawWith(renderer, s_fallbackText, false);
        }
    }
    unlink(path.c_str());
    return 0;
}
