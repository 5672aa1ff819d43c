/*
 * Builds the char-map label. All three initWithString forms end in the texture form, which sizes
 * the atlas node for the text and hands the text to setString. The property-list form reads the
 * image name, cell size in pixels and first character, turns the cell size into points and looks
 * for the image in the list's folder. setString keeps the text, grows the atlas if needed and
 * calls updateAtlasValues, which writes one textured quad per character; m_uQuadsToDraw then
 * limits drawing to the current length.
 */
#include "label_nodes/CCLabelAtlas.h"

#include <cstring>

#include "CCDirector.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

// Every key must be present before any is read; the value of "version" is not used here.
const char* const kCharMapKeys[] = {"version", "textureFilename", "itemWidth", "itemHeight", "firstChar"};

}

CCLabelAtlas::CCLabelAtlas()
    : m_uMapStartChar(0)
{
}

CCLabelAtlas::~CCLabelAtlas() = default;

CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap)
{
    CCLabelAtlas* label = new CCLabelAtlas();
    if (!label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap))
    {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* fntFile)
{
    CCLabelAtlas* label = new CCLabelAtlas();
    if (!label->initWithString(string, fntFile))
    {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool CCLabelAtlas::initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(charMapFile);
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool CCLabelAtlas::initWithString(const char* string, const char* fntFile)
{
    if (!fntFile)
    {
        return false;
    }
    std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
    // Keeps everything up to and including the last '/'. For a path with no '/', rfind gives npos,
    // npos + 1 wraps to 0, and the folder is empty.
    std::string folder = path.substr(0, path.rfind('/') + 1);
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(path.c_str());
    if (!dict)
    {
        CCLog("CCLabelAtlas: can not read the char map %s", fntFile);
        return false;
    }
    for (const char* key : kCharMapKeys)
    {
        if (!dict->objectForKey(key))
        {
            CCLog("CCLabelAtlas: the char map %s lacks \"%s\"", fntFile, key);
            return false;
        }
    }
    std::string textureFilename = folder + dict->valueForKey("textureFilename")->getCString();
    float contentScale = CCDirector::sharedDirector()->getContentScaleFactor();
    // The list gives pixels, and dividing by the content scale gives points. For example,
    // itemWidth 32 at scale 2 gives 16.
    float width = dict->valueForKey("itemWidth")->intValue() / contentScale;
    float height = dict->valueForKey("itemHeight")->intValue() / contentScale;
    // A cell under one point (or negative) has no glyph to show and would divide by zero.
    if (!(width >= 1.0f && height >= 1.0f && width < 65536.0f && height < 65536.0f))
    {
        CCLog("CCLabelAtlas: the char map %s has cells of %g x %g points", fntFile, width, height);
        return false;
    }
    unsigned int startChar = dict->valueForKey("firstChar")->uintValue();
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(textureFilename.c_str());
    // The casts drop fractions: 33 pixels at scale 2 is 16.5 points, which becomes 16.
    return initWithString(string, texture, static_cast<unsigned int>(width), static_cast<unsigned int>(height),
                          startChar);
}

bool CCLabelAtlas::initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    if (!string)
    {
        string = "";
    }
    size_t length = std::strlen(string);
    // Checked before the atlas exists, since the atlas capacity is set to the text length.
    if (length > CCTextureAtlas::kMaxAtlasQuads)
    {
        CCLog("CCLabelAtlas: a text of %zu characters is more than %u", length, CCTextureAtlas::kMaxAtlasQuads);
        return false;
    }
    if (!CCAtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<unsigned int>(length)))
    {
        return false;
    }
    // Zero cells per row or per column leaves no cell to draw, and updateAtlasValues divides by
    // the per-row count.
    if (m_uItemsPerRow == 0 || m_uItemsPerColumn == 0)
    {
        CCLog("CCLabelAtlas: cells of %u x %u do not fit the char-map image", itemWidth, itemHeight);
        return false;
    }
    // Stored before setString, which builds quads from it.
    m_uMapStartChar = startCharMap;
    setString(string);
    return true;
}

void CCLabelAtlas::updateAtlasValues()
{
    size_t n = m_sString.length();
    CCTexture2D* texture = m_pTextureAtlas->getTexture();
    float textureWide = static_cast<float>(texture->getPixelsWide());
    float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Texture coordinates are reckoned in the image's pixels; vertices below stay in points.
    float contentScale = m_bIgnoreContentScaleFactor ? 1.0f : CCDirector::sharedDirector()->getContentScaleFactor();
    float itemWidthInPixels = m_uItemWidth * contentScale;
    float itemHeightInPixels = m_uItemHeight * contentScale;
    ccV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    ccColor4B color = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};

    for (size_t i = 0; i < n; ++i)
    {
        // The difference is taken to 8 bits, so characters below the start wrap round. With start
        // '0' (48), '5' gives 5 and a space (32) gives 240.
        unsigned char a = static_cast<unsigned char>(static_cast<unsigned char>(m_sString[i]) - m_uMapStartChar);
        ccV3F_C4B_T2F_Quad& quad = quads[i];
        if (a / m_uItemsPerRow >= m_uItemsPerColumn)
        {
            // A character past the char map's rows keeps its place and draws nothing,
            // rather than sampling outside the image.
            quad = ccV3F_C4B_T2F_Quad();
            continue;
        }
        // row is the cell's place across a row, and col is its row. With 10 cells per row, a = 13
        // gives row 3 and col 1, so left = 3 × cell width ÷ texture width.
        float row = static_cast<float>(a % m_uItemsPerRow);
        float col = static_cast<float>(a / m_uItemsPerRow);

        float left = row * itemWidthInPixels / textureWide;
        float right = left + itemWidthInPixels / textureWide;
        float top = col * itemHeightInPixels / textureHigh;
        float bottom = top + itemHeightInPixels / textureHigh;

        quad.tl.texCoords = {left, top};
        quad.tr.texCoords = {right, top};
        quad.bl.texCoords = {left, bottom};
        quad.br.texCoords = {right, bottom};

        // Cells sit side by side from x 0 in points, each one item width apart, with their bottoms
        // at y 0.
        float x = static_cast<float>(i * m_uItemWidth);
        quad.bl.vertices = {x, 0.0f, 0.0f};
        quad.br.vertices = {x + m_uItemWidth, 0.0f, 0.0f};
        quad.tl.vertices = {x, static_cast<float>(m_uItemHeight), 0.0f};
        quad.tr.vertices = {x + m_uItemWidth, static_cast<float>(m_uItemHeight), 0.0f};
        quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = color;
    }
    if (n > 0)
    {
        m_pTextureAtlas->setDirty(true);
        unsigned int totalQuads = m_pTextureAtlas->getTotalQuads();
        // The quad total only grows; setString limits drawing to the current length through
        // m_uQuadsToDraw.
        if (n > totalQuads)
        {
            m_pTextureAtlas->increaseTotalQuadsWith(static_cast<unsigned int>(n - totalQuads));
        }
    }
}

void CCLabelAtlas::setString(const char* label)
{
    if (!label)
    {
        label = "";
    }
    size_t len = std::strlen(label);
    // The atlas grows only when the text exceeds its capacity. If the resize fails, nothing
    // changes.
    if (len > m_pTextureAtlas->getCapacity() && !m_pTextureAtlas->resizeCapacity(static_cast<unsigned int>(len)))
    {
        CCLog("CCLabelAtlas: a text of %zu characters does not fit, the old text is kept", len);
        return;
    }
    // Stored before updateAtlasValues because that method reads m_sString.
    m_sString = label;
    updateAtlasValues();
    // For example, 5 characters with 16-point cells give a width of 80.
    setContentSize(CCSizeMake(static_cast<float>(len * m_uItemWidth), static_cast<float>(m_uItemHeight)));
    m_uQuadsToDraw = static_cast<unsigned int>(len);
}

const char* CCLabelAtlas::getString()
{
    // Valid until the next setString replaces the text.
    return m_sString.c_str();
}

NS_CC_END
