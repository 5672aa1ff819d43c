// Reads the input as bitmap-font (.fnt) text, then asks the configuration for the glyphs
// and kerning pairs a label would.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "label_nodes/CCBMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lantern::CCBMFontConfiguration config;
    const std::string text = lantern_fuzz::textOf(data, size);
    config.initWithText(text.c_str(), size, "fonts/fuzz.fnt");
    for (unsigned int id : config.getCharacterSet())
    {
        config.fontDefForID(id);
        config.kerningAmount(lantern::CCBMFontConfiguration::kerningKey(id, id + 1));
    }
    config.description();
    lantern_fuzz::drainAutoreleasePool();
    return 0;
}
