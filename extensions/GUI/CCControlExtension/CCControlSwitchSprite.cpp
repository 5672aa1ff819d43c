/*
 * Draws a switch. The on and off sprites and their optional labels are laid side by side, shifted
 * by the slider position, and rendered into an offscreen texture that becomes this sprite's own.
 * draw samples that texture together with the mask texture through a dedicated shader on two
 * texture units. The slider runs from the negative off position up to 0 for on. Every change goes
 * through setSliderXPosition, which clamps and calls needsLayout, so the offscreen render is
 * redone on each change, including each frame of a tween. The thumb is an ordinary child drawn by
 * the scene visit, not part of that render.
 */
#include "GUI/CCControlExtension/CCControlSwitchSprite.h"

#include <cmath>
#include <cstddef>

#include "CCDirector.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCGL.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"
#include "shaders/ccShaders.h"
#include "textures/CCTexture2D.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// Pairs the standard position-texture-colour vertex shader with the switch mask fragment shader.
// The attributes are bound before link so their locations match the kCCVertexAttrib indices draw
// uses, and updateUniforms fetches the built-in uniform locations. Returns null on failure after
// releasing the program.
CCGLProgram* newMaskProgram()
{
    CCGLProgram* program = new CCGLProgram();
    if (!program->initWithVertexShaderByteArray(ccPositionTextureColor_vert, ccExSwitchMask_frag))
    {
        program->release();
        return nullptr;
    }
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    program->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
    program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    if (!program->link())
    {
        program->release();
        return nullptr;
    }
    program->updateUniforms();
    return program;
}

}

CCControlSwitchSprite::CCControlSwitchSprite() = default;

CCControlSwitchSprite::~CCControlSwitchSprite()
{
    CC_SAFE_RELEASE(m_pMaskTexture);
    CC_SAFE_RELEASE(m_pOnSprite);
    CC_SAFE_RELEASE(m_pOffSprite);
    CC_SAFE_RELEASE(m_pThumbSprite);
    CC_SAFE_RELEASE(m_pOnLabel);
    CC_SAFE_RELEASE(m_pOffLabel);
    CC_SAFE_RELEASE(m_pRenderTexture);
}

bool CCControlSwitchSprite::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                               CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel)
{
    // The mask, on, off and thumb sprites and the mask's texture are required; the labels may be
    // null.
    if (!maskSprite || !onSprite || !offSprite || !thumbSprite || !maskSprite->getTexture())
    {
        return false;
    }
    if (!initWithTexture(maskSprite->getTexture()))
    {
        return false;
    }
    m_fOnPosition = 0;
    // With an on sprite 100 wide and a thumb 40 wide, off is -80. At slider 0 the thumb sits at x
    // 100; at -80 it sits at x 20, so its left edge meets x 0.
    m_fOffPosition = -onSprite->getContentSize().width + thumbSprite->getContentSize().width / 2;
    m_fSliderXPosition = m_fOnPosition;

    setOnSprite(onSprite);
    setOffSprite(offSprite);
    setThumbSprite(thumbSprite);
    setOnLabel(onLabel);
    setOffLabel(offLabel);
    // Only the thumb becomes a child; the on and off sprites and the labels are drawn solely into
    // the render texture.
    addChild(thumbSprite);
    setMaskTexture(maskSprite->getTexture());

    CCGLProgram* program = newMaskProgram();
    if (!program)
    {
        return false;
    }
    setShaderProgram(program);
    // The release drops the reference from newMaskProgram; draw then reaches the program through
    // what setShaderProgram keeps.
    program->release();
    // These names must match the sampler uniforms of the mask fragment shader; draw feeds them the
    // texture unit numbers.
    m_uTextureLocation = static_cast<unsigned int>(program->getUniformLocationForName("u_texture"));
    m_uMaskLocation = static_cast<unsigned int>(program->getUniformLocationForName("u_mask"));

    // The sprite takes the mask's size, and the layout renders the initial on state.
    setContentSize(m_pMaskTexture->getContentSize());
    needsLayout();
    return true;
}

void CCControlSwitchSprite::setMaskTexture(CCTexture2D* texture)
{
    ccReplaceRetained(m_pMaskTexture, texture);
}

void CCControlSwitchSprite::setOnSprite(CCSprite* sprite)
{
    ccReplaceRetained(m_pOnSprite, sprite);
}

void CCControlSwitchSprite::setOffSprite(CCSprite* sprite)
{
    ccReplaceRetained(m_pOffSprite, sprite);
}

void CCControlSwitchSprite::setThumbSprite(CCSprite* sprite)
{
    ccReplaceRetained(m_pThumbSprite, sprite);
}

void CCControlSwitchSprite::setOnLabel(CCLabelTTF* label)
{
    ccReplaceRetained(m_pOnLabel, label);
}

void CCControlSwitchSprite::setOffLabel(CCLabelTTF* label)
{
    ccReplaceRetained(m_pOffLabel, label);
}

void CCControlSwitchSprite::updateTweenAction(float value, const char*)
{
    setSliderXPosition(value);
}

void CCControlSwitchSprite::setSliderXPosition(float position)
{
    // With off at -80, -100 becomes -80 and 10 becomes 0.
    if (position <= m_fOffPosition)
    {
        position = m_fOffPosition;
    }
    else if (position >= m_fOnPosition)
    {
        position = m_fOnPosition;
    }
    m_fSliderXPosition = position;
    needsLayout();
}

float CCControlSwitchSprite::onSideWidth()
{
    return m_pOnSprite ? m_pOnSprite->getContentSize().width : 0;
}

float CCControlSwitchSprite::offSideWidth()
{
    return m_pOffSprite ? m_pOffSprite->getContentSize().width : 0;
}

void CCControlSwitchSprite::needsLayout()
{
    // Does nothing until all four parts are set, which is why init calls it only after the
    // setters.
    if (!m_pOnSprite || !m_pOffSprite || !m_pThumbSprite || !m_pMaskTexture)
    {
        return;
    }
    float x = m_fSliderXPosition;
    CCSize onSize = m_pOnSprite->getContentSize();
    CCSize offSize = m_pOffSprite->getContentSize();
    CCSize maskSize = m_pMaskTexture->getContentSize();
    float thumbWidth = m_pThumbSprite->getContentSize().width;

    // The on sprite's left edge sits at the slider x, the off sprite follows it directly, and the
    // thumb sits on their seam. With slider -80 and an on sprite 100 wide, the on sprite spans
    // -80..20 and the thumb is at 20.
    m_pOnSprite->setPosition(CCPoint(onSize.width / 2 + x, onSize.height / 2));
    m_pOffSprite->setPosition(CCPoint(onSize.width + offSize.width / 2 + x, offSize.height / 2));
    m_pThumbSprite->setPosition(CCPoint(onSize.width + x, maskSize.height / 2));
    if (m_pOnLabel)
    {
        // Each label is pushed a sixth of the thumb width away from the seam, the on label
        // leftward and the off label rightward.
        m_pOnLabel->setPosition(CCPoint(m_pOnSprite->getPosition().x - thumbWidth / 6, onSize.height / 2));
    }
    if (m_pOffLabel)
    {
        m_pOffLabel->setPosition(CCPoint(m_pOffSprite->getPosition().x + thumbWidth / 6, offSize.height / 2));
    }

    if (!m_pRenderTexture)
    {
        // The render texture is sized to the mask, truncated to whole pixels, and created once; a
        // zero size skips the render.
        int width = static_cast<int>(maskSize.width);
        int height = static_cast<int>(maskSize.height);
        if (width <= 0 || height <= 0)
        {
            return;
        }
        m_pRenderTexture = CCRenderTexture::create(width, height);
        if (!m_pRenderTexture)
        {
            return;
        }
        // Kept across layouts and released in the destructor.
        m_pRenderTexture->retain();
    }
    // Clearing to transparent leaves alpha 0 wherever neither sprite covers.
    m_pRenderTexture->beginWithClear(0, 0, 0, 0);
    m_pOnSprite->visit();
    m_pOffSprite->visit();
    if (m_pOnLabel)
    {
        m_pOnLabel->visit();
    }
    if (m_pOffLabel)
    {
        m_pOffLabel->visit();
    }
    m_pRenderTexture->end();

    setTexture(m_pRenderTexture->getSprite()->getTexture());
    // The render texture's image is stored bottom-up, so the sprite shows it flipped.
    setFlipY(true);
}

void CCControlSwitchSprite::draw()
{
    if (!m_pShaderProgram || !m_pMaskTexture)
    {
        return;
    }
    // Nothing is drawn without the shader or the mask.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    // The rendered sides go on unit 0 and the mask on unit 1, and each sampler uniform is told its
    // unit.
    ccGLBindTexture2DN(0, getTexture() ? getTexture()->getName() : 0);
    glUniform1i(static_cast<GLint>(m_uTextureLocation), 0);
    ccGLBindTexture2DN(1, m_pMaskTexture->getName());
    glUniform1i(static_cast<GLint>(m_uMaskLocation), 1);

    // Unbinding the array buffer makes the attribute pointers below read the quad straight from
    // client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const size_t stride = sizeof(ccV3F_C4B_T2F);
    const char* first = reinterpret_cast<const char*>(&m_sQuad.tl);
    // The four ccV3F_C4B_T2F vertices start at tl and are read with one stride; colours are
    // normalised bytes, and the strip of 4 vertices covers the quad.
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          first + offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          first + offsetof(ccV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          first + offsetof(ccV3F_C4B_T2F, colors));
    ccGLCalls().drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_uNumberOfDraws;
    // The state cache binds on the unit it names but leaves whichever unit it bound last.
    ccGLCalls().activeTexture(GL_TEXTURE0);
}

NS_CC_EXT_END
