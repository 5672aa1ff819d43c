// Reads the input as bitmap-font (.fnt) text, asks the configuration for the glyphs and
// kerning pairs a label would, then lays labels out in it as the game does: its own
// characters on several lines, wrapped to a width and aligned, and the text "A\nA". The
// page is an image the harness wrote, whatever page the input names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "label_nodes/CCBMFontConfiguration.h"
#include "label_nodes/CCLabelBMFont.h"
#include "textures/CCTextureCache.h"

namespace {

// Glyphs of the font the label's text is made of, at most.
const size_t kTextGlyphs = 24;

std::string s_page;

void appendUtf8(std::string& text, unsigned int id)
{
    if (id < 0x80)
    {
        text += static_cast<char>(id);
    }
    else if (id < 0x800)
    {
        text += static_cast<char>(0xC0 | (id >> 6));
        text += static_cast<char>(0x80 | (id & 0x3F));
    }
    else if (id < 0x10000 && (id < 0xD800 || id > 0xDFFF))
    {
        text += static_cast<char>(0xE0 | (id >> 12));
        text += static_cast<char>(0x80 | ((id >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (id & 0x3F));
    }
}

// The font's first glyphs, a line break after every fifth and a space after every third.
std::string textOfGlyphs(const lantern::CCBMFontConfiguration& config)
{
    std::string text;
    size_t count = 0;
    for (unsigned int id : config.getCharacterSet())
    {
        if (count == kTextGlyphs)
        {
            break;
        }
        appendUtf8(text, id);
        ++count;
        text += count % 5 == 0 ? "\n" : (count % 3 == 0 ? " " : "");
    }
    return text;
}

void layOut(lantern::CCBMFontConfiguration* config, const std::string& path)
{
    const std::string text = textOfGlyphs(*config);
    lantern::CCLabelBMFont* label = lantern::CCLabelBMFont::create(text.c_str(), path.c_str());
    if (!label)
    {
        return;
    }
    label->setWidth(40);
    label->setAlignment(lantern::kCCTextAlignmentCenter);
    label->setLineBreakWithoutSpace(true);
    label->setAlignment(lantern::kCCTextAlignmentRight);
    label->setString("A\nA");
    volatile float width = label->getContentSize().width;
    (void)width;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!lantern_fuzz::startHeadlessGL())
    {
        abort();
    }
    s_page = lantern_fuzz::writeImageFile("page.png", 64, 64);
    if (s_page.empty())
    {
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lantern_fuzz::writeInput(data, size, ".fnt");
    lantern::CCBMFontConfiguration* config = lantern::FNTConfigLoadFile(path.c_str());
    if (config)
    {
        for (unsigned int id : config->getCharacterSet())
        {
            config->fontDefForID(id);
            config->kerningAmount(lantern::CCBMFontConfiguration::kerningKey(id, id + 1));
        }
        config->description();
        config->setAtlasName(s_page.c_str());
        layOut(config, path);
    }
    lantern::FNTConfigRemoveCache();
    lantern_fuzz::drainAutoreleasePool();
    return 0;
}
