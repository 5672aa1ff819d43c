/*
 * Renders a label's text into a texture and shows it as a sprite. Each setter compares the new
 * value with the stored one, stores it and calls updateTexture. updateTexture adds the text's
 * character counts to two process-wide counters that textLaidOut reads. It then builds a font
 * definition in pixels with _prepareTextDefinition and has CCTexture2D render only the part of the
 * box the text reaches. Finally it sets the sprite's texture rect, with the whole box as the size
 * and an offset that places the rendered part within it.
 */
#include "label_nodes/CCLabelTTF.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "CCDirector.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCImage.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

namespace {

// Relaxed atomics: only the running totals matter, not their ordering against other data.
std::atomic<unsigned long long> s_charactersLaidOut(0);
std::atomic<unsigned long long> s_wideCharactersLaidOut(0);

// A size in pixels that converts to int safely: NaN and negatives give 0, huge values the cap.
float clampedPixels(float value, int cap = CCLabelTTF::kMaxBoxPixels)
{
    // A comparison with NaN is false, so NaN takes this branch along with zero and negatives: NaN
    // or -3 gives 0.
    if (!(value > 0.0f))
    {
        return 0.0f;
    }
    // With the default cap, 20000 gives 16384.
    return std::min(value, static_cast<float>(cap));
}

// An offset in pixels within the cap either way; NaN gives 0.
float clampedOffset(float value)
{
    // -20000 gives -16384. NaN fails the first test and clampedPixels turns it into 0.
    return value < 0.0f ? -clampedPixels(-value) : clampedPixels(value);
}

// Exact float equality, so setters re-render only when a value really differs.
bool sameSize(const CCSize& a, const CCSize& b)
{
    return a.width == b.width && a.height == b.height;
}

}

CCLabelTTF::CCLabelTTF()
    : m_tDimensions(CCSizeZero)
    , m_hAlignment(kCCTextAlignmentCenter)
    , m_vAlignment(kCCVerticalTextAlignmentTop)
    , m_fFontSize(0.0f)
    , m_shadowEnabled(false)
    , m_shadowOffset(CCSizeZero)
    , m_shadowOpacity(0.0f)
    , m_shadowBlur(0.0f)
    , m_strokeEnabled(false)
    , m_strokeColor(ccBLACK)
    , m_strokeSize(0.0f)
    , m_textFillColor(ccWHITE)
    , m_fGrownBelow(0.0f)
{
}

CCLabelTTF::~CCLabelTTF() = default;

CCLabelTTF::TextCount CCLabelTTF::countOf(const char* text)
{
    TextCount count;
    // A null text counts as empty.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p)
    {
        const unsigned char lead = *p++;
        // Bytes below 0xC0 (ASCII or a stray continuation) and bytes from 0xF8 up are one
        // character each; 0xC0–0xDF leads two bytes, 0xE0–0xEF three, 0xF0–0xF7 four. For "a€" (61
        // E2 82 AC) this gives characters 2 and wide 1.
        const int length = lead < 0xC0 || lead >= 0xF8 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ++count.characters;
        count.wide += length > 2 ? 1 : 0;
        // Only bytes of the form 10xxxxxx are consumed, so a truncated sequence ends early and its
        // next byte counts on its own. The terminating zero fails the mask, so the walk never
        // passes it.
        for (int k = 1; k < length && (*p & 0xC0) == 0x80; ++k)
        {
            ++p;
        }
    }
    return count;
}

CCLabelTTF::TextCount CCLabelTTF::textLaidOut()
{
    TextCount count;
    // The two relaxed loads need not come from the same instant.
    count.characters = s_charactersLaidOut.load(std::memory_order_relaxed);
    count.wide = s_wideCharactersLaidOut.load(std::memory_order_relaxed);
    return count;
}

CCLabelTTF* CCLabelTTF::create()
{
    CCLabelTTF* label = new CCLabelTTF();
    // On failure the label is deleted. On success it is autoreleased, so the caller does not own
    // it.
    if (!label->init())
    {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize)
{
    return create(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment)
{
    return create(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    CCLabelTTF* label = new CCLabelTTF();
    if (!label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment))
    {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool CCLabelTTF::init()
{
    return initWithString("", "Helvetica", 12);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize)
{
    return initWithString(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment)
{
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    // The sprite is set up first. The fields are stored before setString so that its render uses
    // them.
    if (!CCSprite::init())
    {
        return false;
    }
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_pFontName = fontName ? fontName : "";
    m_fFontSize = fontSize;
    // m_string starts empty, so an empty text returns early in setString and renders no texture.
    setString(string);
    return true;
}

void CCLabelTTF::setString(const char* string)
{
    if (!string)
    {
        string = "";
    }
    // An unchanged text returns before any render. A change to "" still renders.
    if (m_string == string)
    {
        return;
    }
    m_string = string;
    updateTexture();
}

const char* CCLabelTTF::getString()
{
    return m_string.c_str();
}

const char* CCLabelTTF::description()
{
    // The returned pointer belongs to an autoreleased CCString.
    return CCString::createWithFormat("<CCLabelTTF | FontName = %s, FontSize = %.1f>", m_pFontName.c_str(),
                                      m_fFontSize)
        ->getCString();
}

void CCLabelTTF::setHorizontalAlignment(CCTextAlignment alignment)
{
    if (alignment == m_hAlignment)
    {
        return;
    }
    m_hAlignment = alignment;
    // Unlike setString, these setters store the value but skip the render while the text is empty.
    // The next text change renders with the stored value.
    if (!m_string.empty())
    {
        updateTexture();
    }
}

void CCLabelTTF::setVerticalAlignment(CCVerticalTextAlignment verticalAlignment)
{
    if (verticalAlignment == m_vAlignment)
    {
        return;
    }
    m_vAlignment = verticalAlignment;
    if (!m_string.empty())
    {
        updateTexture();
    }
}

void CCLabelTTF::setDimensions(const CCSize& dim)
{
    // Compared with sameSize, width and height exactly.
    if (sameSize(dim, m_tDimensions))
    {
        return;
    }
    m_tDimensions = dim;
    if (!m_string.empty())
    {
        updateTexture();
    }
}

void CCLabelTTF::setFontSize(float fontSize)
{
    if (fontSize == m_fFontSize)
    {
        return;
    }
    m_fFontSize = fontSize;
    if (!m_string.empty())
    {
        updateTexture();
    }
}

void CCLabelTTF::setFontName(const char* fontName)
{
    if (!fontName)
    {
        fontName = "";
    }
    if (m_pFontName == fontName)
    {
        return;
    }
    m_pFontName = fontName;
    if (!m_string.empty())
    {
        updateTexture();
    }
}

void CCLabelTTF::setParagraphDirections(const CCParagraphDirections& directions)
{
    if (directions == m_paragraphDirections)
    {
        return;
    }
    m_paragraphDirections = directions;
    if (!m_string.empty())
    {
        updateTexture();
    }
}

bool CCLabelTTF::updateTexture()
{
    // The whole text is measured and wrapped, whatever part of it the box shows.
    const TextCount count = countOf(m_string.c_str());
    // Counted before rendering, so a failed render is counted too.
    s_charactersLaidOut.fetch_add(count.characters, std::memory_order_relaxed);
    s_wideCharactersLaidOut.fetch_add(count.wide, std::memory_order_relaxed);
    CCTexture2D* tex = new CCTexture2D();
    ccFontDefinition definition = _prepareTextDefinition(true);
    // Only the part of the box its text can reach is rendered: a large box, or one changed
    // often, costs what the text needs. The label keeps the whole box as its size and
    // shows the part where it lies in it.
    CCTextPlacement placement;
    const bool rendered = tex->initWithString(m_string.c_str(), definition, &placement);
    // An empty text has nothing to draw: its empty texture is no failure.
    if (!rendered && !m_string.empty())
    {
        CCLog("CCLabelTTF: can not render %s in %s at %d pixels", CCLogQuoted(m_string.c_str()).c_str(),
              CCLogQuoted(m_pFontName.c_str()).c_str(), definition.m_fontSize);
    }
    // A batched label keeps the batch node's texture and refuses this one: measure it first.
    setTexture(tex);
    // The size is read from tex before release drops this function's reference, because a batched
    // label may not take tex.
    CCRect rect = CCRectZero;
    rect.size = tex->getContentSize();
    tex->release();
    CCSize whole = rect.size;
    // Both are reset, so a failed render keeps no offset or growth from an earlier one; whole then
    // stays the texture's own size.
    m_obUnflippedOffsetPositionFromCenter = CCPointZero;
    m_fGrownBelow = 0.0f;
    if (rendered)
    {
        const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
        // Placement is in pixels; dividing by the content scale gives points. At scale 2, a
        // wholeWidth of 400 gives 200.
        m_fGrownBelow = placement.grownBelow / scale;
        whole = CCSize(placement.wholeWidth / scale, placement.wholeHeight / scale);
        // From the whole box's centre to the part's, y pointing up.
        m_obUnflippedOffsetPositionFromCenter = CCPoint(placement.x / scale - (whole.width - rect.size.width) / 2,
                                                        (whole.height - rect.size.height) / 2 - placement.y / scale);
    }
    // The untrimmed size is the whole box, so the content size covers the full box and not just
    // the rendered part.
    setTextureRect(rect, false, whole);
    // Returns true even when rendering failed.
    return true;
}

void CCLabelTTF::enableShadow(const CCSize& shadowOffset, float shadowOpacity, float shadowBlur,
                              bool mustUpdateTexture)
{
    // The change test runs before the fields are stored. The fields are stored even when no render
    // follows, so a later render picks them up.
    bool valueChanged = !m_shadowEnabled || !sameSize(m_shadowOffset, shadowOffset) ||
                        m_shadowOpacity != shadowOpacity || m_shadowBlur != shadowBlur;
    m_shadowEnabled = true;
    m_shadowOffset = shadowOffset;
    m_shadowOpacity = shadowOpacity;
    m_shadowBlur = shadowBlur;
    // Unlike the setters, this renders even when the text is empty.
    if (valueChanged && mustUpdateTexture)
    {
        updateTexture();
    }
}

void CCLabelTTF::disableShadow(bool mustUpdateTexture)
{
    // Already off: nothing to store or render.
    if (!m_shadowEnabled)
    {
        return;
    }
    m_shadowEnabled = false;
    if (mustUpdateTexture)
    {
        updateTexture();
    }
}

void CCLabelTTF::enableStroke(const ccColor3B& strokeColor, float strokeSize, bool mustUpdateTexture)
{
    // The colour is compared channel by channel.
    bool valueChanged = !m_strokeEnabled || m_strokeColor.r != strokeColor.r || m_strokeColor.g != strokeColor.g ||
                        m_strokeColor.b != strokeColor.b || m_strokeSize != strokeSize;
    m_strokeEnabled = true;
    m_strokeColor = strokeColor;
    m_strokeSize = strokeSize;
    if (valueChanged && mustUpdateTexture)
    {
        updateTexture();
    }
}

void CCLabelTTF::disableStroke(bool mustUpdateTexture)
{
    if (!m_strokeEnabled)
    {
        return;
    }
    m_strokeEnabled = false;
    if (mustUpdateTexture)
    {
        updateTexture();
    }
}

ccFontDefinition CCLabelTTF::_prepareTextDefinition(bool adjustForResolution)
{
    // Unadjusted, the definition stays in points.
    float scale = adjustForResolution ? CCDirector::sharedDirector()->getContentScaleFactor() : 1.0f;
    ccFontDefinition texDef;
    // 12 points at scale 2 gives 24 px; 5000 points at scale 1 is clamped to 4096. The int cast
    // truncates fractions.
    texDef.m_fontSize = static_cast<int>(clampedPixels(m_fFontSize * scale, kMaxFontPixels));
    texDef.m_fontName = m_pFontName;
    texDef.m_alignment = m_hAlignment;
    texDef.m_vertAlignment = m_vAlignment;
    // A zero box stays zero; a NaN or negative side also becomes 0.
    texDef.m_dimensions = CCSizeMake(clampedPixels(m_tDimensions.width * scale),
                                     clampedPixels(m_tDimensions.height * scale));
    if (m_strokeEnabled)
    {
        texDef.m_stroke.m_strokeEnabled = true;
        texDef.m_stroke.m_strokeColor = m_strokeColor;
        texDef.m_stroke.m_strokeSize = clampedPixels(m_strokeSize * scale);
    }
    if (m_shadowEnabled)
    {
        texDef.m_shadow.m_shadowEnabled = true;
        texDef.m_shadow.m_shadowBlur = clampedPixels(m_shadowBlur * scale);
        // Opacity is not a length, so it is neither scaled nor clamped.
        texDef.m_shadow.m_shadowOpacity = m_shadowOpacity;
        texDef.m_shadow.m_shadowOffset =
            CCSizeMake(clampedOffset(m_shadowOffset.width * scale), clampedOffset(m_shadowOffset.height * scale));
    }
    texDef.m_fontFillColor = m_textFillColor;
    texDef.m_paragraphDirections = m_paragraphDirections;
    return texDef;
}

NS_CC_END
