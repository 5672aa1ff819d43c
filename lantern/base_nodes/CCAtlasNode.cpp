/*
 * Sets up and draws the tile atlas node. initWithTexture makes a texture atlas for the items to
 * render and counts how many tiles fit across and down the texture. It also picks the blend
 * function and colour mode from whether the texture has premultiplied alpha. The colour and
 * opacity setters keep the colour as set, so that when opacity modifies RGB the shown colour is
 * that colour scaled by opacity. draw binds the uniform-colour shader, passes the displayed colour
 * and opacity as floats and draws the first m_uQuadsToDraw quads from index 0.
 */
#include "base_nodes/CCAtlasNode.h"

#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

const ccBlendFunc kPremultipliedBlend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const ccBlendFunc kStraightAlphaBlend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

unsigned char scaledByOpacity(unsigned char channel, unsigned char opacity)
{
    // Integer scaling computed in int, so 255 * 255 fits. A channel of 200 at opacity 128 gives
    // 25600 / 255, truncated to 100.
    return static_cast<unsigned char>(channel * opacity / 255);
}

unsigned int itemsAcross(float extent, unsigned int item)
{
    // Counts the whole tiles that fit, truncated: 100 points across with 32-point tiles gives 3.
    // An item size of 0 gives 0 instead of dividing by zero.
    return item ? static_cast<unsigned int>(static_cast<int>(extent / item)) : 0;
}

}

CCAtlasNode::CCAtlasNode()
    : m_uItemsPerRow(0)
    , m_uItemsPerColumn(0)
    , m_uItemWidth(0)
    , m_uItemHeight(0)
    , m_tColorUnmodified(ccWHITE)
    , m_pTextureAtlas(nullptr)
    , m_bIsOpacityModifyRGB(false)
    , m_tBlendFunc(kPremultipliedBlend)
    , m_uQuadsToDraw(0)
    , m_nUniformColor(0)
    , m_bIgnoreContentScaleFactor(false)
{
}

CCAtlasNode::~CCAtlasNode()
{
    CC_SAFE_RELEASE(m_pTextureAtlas);
}

CCAtlasNode* CCAtlasNode::create(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                 unsigned int itemsToRender)
{
    CCAtlasNode* node = new CCAtlasNode();
    if (node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender))
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCAtlasNode::initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                   unsigned int itemsToRender)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(tile);
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool CCAtlasNode::initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                  unsigned int itemsToRender)
{
    m_uItemWidth = tileWidth;
    m_uItemHeight = tileHeight;
    m_tColorUnmodified = ccWHITE;
    // Defaults for the case of no texture. Once the texture is known, both are set again below.
    m_bIsOpacityModifyRGB = true;
    m_tBlendFunc = kPremultipliedBlend;

    // Returns before the atlas is touched, so a failed init leaves any earlier atlas in place.
    if (!texture)
    {
        CCLog("CCAtlasNode: no texture");
        return false;
    }
    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender))
    {
        // The new atlas was never stored on the node, so it is released here.
        atlas->release();
        return false;
    }
    // An atlas from an earlier init is released before the new one takes its place.
    CC_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;

    // Runs only after the atlas is stored, because updateBlendFunc and calculateMaxItems read the
    // texture through it.
    updateBlendFunc();
    m_bIsOpacityModifyRGB = texture->hasPremultipliedAlpha();
    calculateMaxItems();
    m_uQuadsToDraw = itemsToRender;

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture_uColor));
    // The location is -1 when there is no shader, and GL ignores uniform updates to location -1.
    m_nUniformColor = m_pShaderProgram ? m_pShaderProgram->getUniformLocationForName("u_color") : -1;
    return true;
}

void CCAtlasNode::calculateMaxItems()
{
    CCTexture2D* texture = getTexture();
    if (!texture)
    {
        return;
    }
    // Measures in points unless setIgnoreContentScaleFactor(true) asked for pixels. The flag takes
    // effect only at the next call of this method.
    const CCSize size = m_bIgnoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    m_uItemsPerColumn = itemsAcross(size.height, m_uItemHeight);
    m_uItemsPerRow = itemsAcross(size.width, m_uItemWidth);
}

void CCAtlasNode::updateAtlasValues()
{
}

void CCAtlasNode::draw()
{
    // Nothing is drawn until a successful init has set both.
    if (!m_pShaderProgram || !m_pTextureAtlas)
    {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // Colour and opacity go to the shader as 0..1 floats: a displayed red of 255 becomes 1.0 and
    // an opacity of 128 about 0.5.
    const GLfloat color[4] = {
        _displayedColor.r / 255.0f,
        _displayedColor.g / 255.0f,
        _displayedColor.b / 255.0f,
        _displayedOpacity / 255.0f,
    };
    m_pShaderProgram->setUniformLocationWith4fv(m_nUniformColor, color, 1);
    m_pTextureAtlas->drawNumberOfQuads(m_uQuadsToDraw, 0);
}

const ccColor3B& CCAtlasNode::getColor()
{
    // When opacity modifies RGB, the base colour holds the scaled value, so the colour as set is
    // returned instead.
    return m_bIsOpacityModifyRGB ? m_tColorUnmodified : CCNodeRGBA::getColor();
}

void CCAtlasNode::setColor(const ccColor3B& color)
{
    ccColor3B shown = color;
    // Stored before scaling, so setOpacity can scale again from the colour as set.
    m_tColorUnmodified = color;
    if (m_bIsOpacityModifyRGB)
    {
        // For example, white at opacity 128 is shown as (128, 128, 128).
        shown.r = scaledByOpacity(color.r, _displayedOpacity);
        shown.g = scaledByOpacity(color.g, _displayedOpacity);
        shown.b = scaledByOpacity(color.b, _displayedOpacity);
    }
    CCNodeRGBA::setColor(shown);
}

void CCAtlasNode::setOpacity(unsigned char opacity)
{
    // Runs first, so the rescale below uses the opacity the base now holds.
    CCNodeRGBA::setOpacity(opacity);
    // The premultiplied colour follows the new opacity.
    if (m_bIsOpacityModifyRGB)
    {
        setColor(m_tColorUnmodified);
    }
}

void CCAtlasNode::setOpacityModifyRGB(bool bValue)
{
    // Read before the flag changes, because getColor answers by the mode in force. The colour seen
    // as set is then carried into the new mode.
    const ccColor3B oldColor = getColor();
    m_bIsOpacityModifyRGB = bValue;
    setColor(oldColor);
}

bool CCAtlasNode::isOpacityModifyRGB()
{
    return m_bIsOpacityModifyRGB;
}

void CCAtlasNode::setTextureAtlas(CCTextureAtlas* textureAtlas)
{
    ccReplaceRetained(m_pTextureAtlas, textureAtlas);
}

CCTexture2D* CCAtlasNode::getTexture()
{
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void CCAtlasNode::setTexture(CCTexture2D* texture)
{
    // Without an atlas there is nowhere to keep the texture, so the call is logged and ignored.
    if (!m_pTextureAtlas)
    {
        CCLog("CCAtlasNode: setTexture before the atlas was made");
        return;
    }
    m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
    // A null texture turns off the opacity-modifies-RGB mode.
    m_bIsOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

void CCAtlasNode::updateBlendFunc()
{
    CCTexture2D* texture = getTexture();
    // Only ever switches to straight-alpha blending. A premultiplied or null texture leaves the
    // current blend function as it is.
    if (texture && !texture->hasPremultipliedAlpha())
    {
        m_tBlendFunc = kStraightAlphaBlend;
    }
}

void CCAtlasNode::setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor)
{
    m_bIgnoreContentScaleFactor = bIgnoreContentScaleFactor;
}

NS_CC_END
