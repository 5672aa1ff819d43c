/*
 * Draws the layer's rectangle as a four-vertex triangle strip with one colour per vertex.
 * setContentSize writes the corner positions, and updateColor fills the corner colours from the
 * displayed colour and opacity. draw hands both arrays to GL with the position-colour shader and
 * the blend function. The colour and opacity setters update the base first and then recompute the
 * corner colours.
 */
#include "layers_scenes_transitions_nodes/CCLayerColor.h"

#include <cstring>

#include "CCDirector.h"
#include "support/CCAutoreleaseCreate.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

NS_CC_BEGIN

namespace {

const unsigned int kSquareVertexCount = 4;

// Deletes the layer and gives null when its initialiser fails; autoreleases it otherwise.
}

CCLayerColor::CCLayerColor()
{
    // initWithColor replaces these with source-alpha blending, so only a layer that was never
    // initialised keeps them.
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    // Zeroed arrays give draw defined data even before any init.
    memset(m_pSquareVertices, 0, sizeof(m_pSquareVertices));
    memset(m_pSquareColors, 0, sizeof(m_pSquareColors));
}

CCLayerColor::~CCLayerColor()
{
}

CCLayerColor* CCLayerColor::create()
{
    return createAutoreleased(new CCLayerColor(), [](CCLayerColor* layer) { return layer->init(); });
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color, float width, float height)
{
    return createAutoreleased(new CCLayerColor(), [&](CCLayerColor* layer) {
        return layer->initWithColor(color, width, height);
    });
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color)
{
    return createAutoreleased(new CCLayerColor(),
                        [&](CCLayerColor* layer) { return layer->initWithColor(color); });
}

bool CCLayerColor::init()
{
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    // The colour is transparent black, sized to the window.
    return initWithColor(ccc4(0, 0, 0, 0), size.width, size.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color, float width, float height)
{
    if (!CCLayer::init())
    {
        return false;
    }
    m_tBlendFunc.src = GL_SRC_ALPHA;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;

    // Displayed and real colour start equal, before any mixing with a parent.
    _displayedColor.r = _realColor.r = color.r;
    _displayedColor.g = _realColor.g = color.g;
    _displayedColor.b = _realColor.b = color.b;
    _displayedOpacity = _realOpacity = color.a;

    // setContentSize writes only the width and height components. Corner 0 and the zero y of
    // corner 1 and x of corner 2 must already be 0. Example: 100 by 50 gives (0,0), (100,0),
    // (0,50), (100,50).
    memset(m_pSquareVertices, 0, sizeof(m_pSquareVertices));
    updateColor();
    setContentSize(CCSize(width, height));
    // draw returns early when no shader program is set.
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
    return true;
}

bool CCLayerColor::initWithColor(const ccColor4B& color)
{
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

void CCLayerColor::setContentSize(const CCSize& size)
{
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;
    CCLayerRGBA::setContentSize(size);
}

void CCLayerColor::changeWidthAndHeight(float w, float h)
{
    setContentSize(CCSize(w, h));
}

void CCLayerColor::changeWidth(float w)
{
    // Keeps the current height.
    setContentSize(CCSize(w, m_obContentSize.height));
}

void CCLayerColor::changeHeight(float h)
{
    setContentSize(CCSize(m_obContentSize.width, h));
}

void CCLayerColor::updateColor()
{
    // Example: colour (255, 128, 0) at opacity 128 gives (1.0, 0.502, 0.0, 0.502) for every
    // corner.
    const ccColor4F color = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f,
                             _displayedColor.b / 255.0f, _displayedOpacity / 255.0f};
    for (ccColor4F& vertexColor : m_pSquareColors)
    {
        vertexColor = color;
    }
}

void CCLayerColor::draw()
{
    if (!m_pShaderProgram)
    {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color);
    // Two floats per vertex for position and four for colour, tightly packed (stride 0), read from
    // the layer's arrays when the draw call runs.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // The strip forms triangles (0,1,2) and (1,2,3), which together cover the rectangle.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, kSquareVertexCount);
    ++g_uNumberOfDraws;
}

void CCLayerColor::setColor(const ccColor3B& color)
{
    // The base is called first so that updateColor reads the new displayed colour.
    CCLayerRGBA::setColor(color);
    updateColor();
}

void CCLayerColor::setOpacity(unsigned char opacity)
{
    CCLayerRGBA::setOpacity(opacity);
    updateColor();
}

NS_CC_END
