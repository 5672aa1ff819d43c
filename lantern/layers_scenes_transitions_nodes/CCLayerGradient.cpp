/*
 * Colours the four corners by projecting each corner's direction onto the layer's vector and
 * blending between an end and a start colour. The start colour comes from the displayed colour,
 * and the end colour from m_endColor. Each opacity comes from its own byte scaled by the displayed
 * opacity. Every setter stores its value and recomputes the corner colours through updateColor.
 */
#include "layers_scenes_transitions_nodes/CCLayerGradient.h"

#include <cmath>

#include "CCDirector.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

const float kSqrt2 = 1.4142135f;
const float kTwoSqrt2 = 2.828427f;

// The weight t runs from end to start: t = 0 gives end and t = 1 gives start.
ccColor4F mix(const ccColor4F& end, const ccColor4F& start, float t)
{
    return ccc4f(end.r + (start.r - end.r) * t, end.g + (start.g - end.g) * t,
                 end.b + (start.b - end.b) * t, end.a + (start.a - end.a) * t);
}

}

CCLayerGradient::CCLayerGradient()
    : m_endColor(ccBLACK), m_cStartOpacity(255), m_cEndOpacity(255), m_bCompressedInterpolation(true)
{
}

CCLayerGradient::~CCLayerGradient()
{
}

CCLayerGradient* CCLayerGradient::create()
{
    return createAutoreleased(new CCLayerGradient(), [](CCLayerGradient* layer) { return layer->init(); });
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end)
{
    return createAutoreleased(new CCLayerGradient(),
                        [&](CCLayerGradient* layer) { return layer->initWithColor(start, end); });
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v)
{
    return createAutoreleased(new CCLayerGradient(),
                        [&](CCLayerGradient* layer) { return layer->initWithColor(start, end, v); });
}

bool CCLayerGradient::init()
{
    return initWithColor(ccc4(0, 0, 0, 255), ccc4(0, 0, 0, 255));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end)
{
    return initWithColor(start, end, CCPoint(0, -1));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v)
{
    // These fields must be set before the base init, because it calls updateColor, which this
    // class overrides to read them.
    m_endColor = ccc3(end.r, end.g, end.b);
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = v;
    m_bCompressedInterpolation = true;
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    // The start colour goes in at full opacity, because the start alpha is kept in m_cStartOpacity
    // and the layer opacity scales both ends.
    return CCLayerColor::initWithColor(ccc4(start.r, start.g, start.b, 255), size.width, size.height);
}

void CCLayerGradient::updateColor()
{
    // The base first fills all four corners with the flat start colour. A zero vector therefore
    // leaves that flat colour in place.
    CCLayerColor::updateColor();

    const float h = sqrtf(m_AlongVector.x * m_AlongVector.x + m_AlongVector.y * m_AlongVector.y);
    if (h == 0.0f)
    {
        return;
    }
    CCPoint u(m_AlongVector.x / h, m_AlongVector.y / h);
    if (m_bCompressedInterpolation)
    {
        // Scales u so that |u.x| + |u.y| is √2. Example: vector (1, 0) becomes (√2, 0), so corner
        // 0 gets t = 1 (start) and corner 1 gets t = 0 (end). Without compression they would get
        // about 0.854 and 0.146. A diagonal vector already sums to √2 and is unchanged.
        const float scale = kSqrt2 / (fabsf(u.x) + fabsf(u.y));
        u = CCPoint(u.x * scale, u.y * scale);
    }

    // Example: displayed opacity 128 and start opacity 255 give a start alpha of about 0.502.
    const float opacityFactor = _displayedOpacity / 255.0f;
    const ccColor4F start = ccc4f(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f,
                                  _displayedColor.b / 255.0f, m_cStartOpacity * opacityFactor / 255.0f);
    const ccColor4F end = ccc4f(m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                                m_cEndOpacity * opacityFactor / 255.0f);

    // Corners in strip order: (0, 0), (width, 0), (0, height), (width, height).
    m_pSquareColors[0] = mix(end, start, (kSqrt2 + u.x + u.y) / kTwoSqrt2);
    // With the default vector (0, -1), compressed to (0, -√2), corners 0 and 1 get t = 0 (end) and
    // corners 2 and 3 get t = 1 (start), so the end colour is at y = 0.
    m_pSquareColors[1] = mix(end, start, (kSqrt2 - u.x + u.y) / kTwoSqrt2);
    m_pSquareColors[2] = mix(end, start, (kSqrt2 + u.x - u.y) / kTwoSqrt2);
    m_pSquareColors[3] = mix(end, start, (kSqrt2 - u.x - u.y) / kTwoSqrt2);
}

const ccColor3B& CCLayerGradient::getStartColor()
{
    // This returns the real colour, not the displayed one mixed with a parent.
    return _realColor;
}

void CCLayerGradient::setStartColor(const ccColor3B& color)
{
    // Goes through setColor, which also recomputes the corners.
    setColor(color);
}

const ccColor3B& CCLayerGradient::getEndColor()
{
    return m_endColor;
}

void CCLayerGradient::setEndColor(const ccColor3B& color)
{
    m_endColor = color;
    updateColor();
}

unsigned char CCLayerGradient::getStartOpacity()
{
    return m_cStartOpacity;
}

void CCLayerGradient::setStartOpacity(unsigned char opacity)
{
    m_cStartOpacity = opacity;
    updateColor();
}

unsigned char CCLayerGradient::getEndOpacity()
{
    return m_cEndOpacity;
}

void CCLayerGradient::setEndOpacity(unsigned char opacity)
{
    m_cEndOpacity = opacity;
    updateColor();
}

const CCPoint& CCLayerGradient::getVector()
{
    return m_AlongVector;
}

void CCLayerGradient::setVector(const CCPoint& vector)
{
    m_AlongVector = vector;
    updateColor();
}

void CCLayerGradient::setCompressedInterpolation(bool compress)
{
    m_bCompressedInterpolation = compress;
    updateColor();
}

bool CCLayerGradient::isCompressedInterpolation()
{
    return m_bCompressedInterpolation;
}

NS_CC_END
