/*
 * Wraps a framebuffer whose colour attachment is a texture, so nodes can be drawn into it between
 * begin and end and then shown through a child sprite or read back into an image.
 * initWithWidthAndHeight sizes the texture in pixels and builds the framebuffer with an optional
 * depth or depth-stencil renderbuffer. It restores the earlier bindings before judging
 * completeness. begin pushes both matrix stacks, sets the viewport to the target and binds its
 * framebuffer after noting the one bound; end rebinds that one, resets the director's viewport and
 * pops the stacks, so each begin needs one end. The beginWithClear and clear helpers wrap this
 * pair and restore the GL clear values they change.
 */
#include "misc_nodes/CCRenderTexture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "effects/CCGridDrawScope.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "shaders/CCGLCallTable.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/ccUtils.h"

NS_CC_BEGIN

namespace {

const char* const kSpareTextureExtension = "GL_QCOM";

bool needsSpareTexture()
{
    return CCConfiguration::sharedConfiguration()->checkForGLExtension(kSpareTextureExtension);
}

GLint maxTextureSide()
{
    GLint side = 0;
    // Queried from the current GL context, so init needs one.
    ccGLCalls().getIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side;
}

// A side in pixels, or 0 when the points do not give one the GL can hold.
unsigned int pixelSide(int points, float scale, GLint maxSide)
{
    // Points times content scale, floored: 100 points at scale 2 give 200 pixels, and 3 points at
    // scale 1.5 give 4. Zero, negative or NaN sizes fail the first test, and sides above the GL
    // limit fail the second.
    const double pixels = std::floor(static_cast<double>(points) * scale);
    if (!(pixels >= 1.0) || pixels > maxSide)
    {
        return 0;
    }
    return static_cast<unsigned int>(pixels);
}

CCTexture2D* newTexture(const std::vector<unsigned char>& zeros, CCTexture2DPixelFormat format,
                        unsigned int texWidth, unsigned int texHeight, unsigned int width, unsigned int height)
{
    // The texture comes back holding the reference from new, and the caller releases it.
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(zeros.data(), format, texWidth, texHeight,
                          CCSize(static_cast<float>(width), static_cast<float>(height)));
    return texture;
}

// Where a script's file name may be written: inside the writable folder, or empty.
std::string writablePathFor(const char* name, bool allowAbsolute)
{
    const std::string given(name ? name : "");
    const std::string folder = CCFileUtils::sharedFileUtils()->getWritablePath();
    // A contained relative name goes under the writable folder F, so "a.png" becomes F followed by
    // "a.png".
    if (CCFileUtils::isContainedRelativeName(given))
    {
        return folder + given;
    }
    // An absolute path is taken only when allowed, when it is longer than F and starts with F, and
    // when what follows F is itself a contained relative name.
    const bool inFolder = given.size() > folder.size() && given.compare(0, folder.size(), folder) == 0;
    if (allowAbsolute && inFolder && CCFileUtils::isContainedRelativeName(given.substr(folder.size())))
    {
        return given;
    }
    CCLog("CCRenderTexture: refusing to save to \"%s\": not a name inside %s", given.c_str(), folder.c_str());
    // The empty result makes saveImage return false.
    return std::string();
}

// Reads the colour, depth and stencil clear values on construction, and on destruction writes back
// only those named in flags, so a clear with other values leaves the GL clear state as it was.
class SavedClearValues
{
public:
    explicit SavedClearValues(GLbitfield flags)
        : m_flags(flags)
    {
        ccGLCalls().getFloatv(GL_COLOR_CLEAR_VALUE, m_color);
        ccGLCalls().getFloatv(GL_DEPTH_CLEAR_VALUE, &m_depth);
        ccGLCalls().getIntegerv(GL_STENCIL_CLEAR_VALUE, &m_stencil);
    }
    SavedClearValues(const SavedClearValues&) = delete;
    SavedClearValues& operator=(const SavedClearValues&) = delete;
    ~SavedClearValues()
    {
        if (m_flags & GL_COLOR_BUFFER_BIT)
        {
            ccGLCalls().clearColor(m_color[0], m_color[1], m_color[2], m_color[3]);
        }
        if (m_flags & GL_DEPTH_BUFFER_BIT)
        {
            glClearDepthf(m_depth);
        }
        if (m_flags & GL_STENCIL_BUFFER_BIT)
        {
            glClearStencil(m_stencil);
        }
    }

private:
    GLbitfield m_flags;
    GLfloat m_color[4] = {0, 0, 0, 0};
    GLfloat m_depth = 1.0f;
    GLint m_stencil = 0;
};

}

CCRenderTexture::CCRenderTexture()
    : m_pSprite(nullptr)
    , m_uFBO(0)
    , m_uDepthRenderBuffer(0)
    , m_nOldFBO(0)
    , m_pTexture(nullptr)
    , m_pTextureCopy(nullptr)
    , m_ePixelFormat(kCCTexture2DPixelFormat_RGBA8888)
{
}

CCRenderTexture::~CCRenderTexture()
{
    CC_SAFE_RELEASE(m_pSprite);
    CC_SAFE_RELEASE(m_pTexture);
    CC_SAFE_RELEASE(m_pTextureCopy);
    // A zero name was never generated, so only objects that were created get deleted.
    if (m_uFBO)
    {
        ccGLCalls().deleteFramebuffers(1, &m_uFBO);
    }
    if (m_uDepthRenderBuffer)
    {
        ccGLCalls().deleteRenderbuffers(1, &m_uDepthRenderBuffer);
    }
}

CCRenderTexture* CCRenderTexture::create(int w, int h)
{
    return create(w, h, kCCTexture2DPixelFormat_RGBA8888, 0);
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat)
{
    return create(w, h, eFormat, 0);
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat)
{
    return createAutoreleased(new CCRenderTexture(), [&](CCRenderTexture* node) {
        return node->initWithWidthAndHeight(w, h, eFormat, uDepthStencilFormat);
    });
}

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat)
{
    return initWithWidthAndHeight(w, h, eFormat, 0);
}

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat,
                                             GLuint uDepthStencilFormat)
{
    const GLint maxSide = maxTextureSide();
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const unsigned int width = pixelSide(w, scale, maxSide);
    const unsigned int height = pixelSide(h, scale, maxSide);
    // A failing side refuses the target before any GL object is made.
    if (!width || !height)
    {
        CCLog("CCRenderTexture: can not make a target of %d x %d points (largest texture side %d pixels)", w, h,
              maxSide);
        return false;
    }
    unsigned int texWidth = width;
    unsigned int texHeight = height;
    if (!CCConfiguration::sharedConfiguration()->supportsNPOT())
    {
        // Without NPOT support each side is rounded up: 200 becomes 256 while the content size
        // stays 200, so only part of the texture is used.
        texWidth = static_cast<unsigned int>(ccNextPOT(width));
        texHeight = static_cast<unsigned int>(ccNextPOT(height));
        if (texWidth > static_cast<unsigned int>(maxSide) || texHeight > static_cast<unsigned int>(maxSide))
        {
            CCLog("CCRenderTexture: a %u x %u texture exceeds the largest side %d", texWidth, texHeight, maxSide);
            return false;
        }
    }

    // Noted so the framebuffer bound before init can be bound again at the end.
    ccGLCalls().getIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    std::vector<unsigned char> zeros;
    try
    {
        // Four zero bytes per texel give the first contents: 256 × 256 needs 262144 bytes. A
        // failed allocation is refused before any GL object exists.
        zeros.assign(static_cast<size_t>(texWidth) * texHeight * 4, 0);
    }
    catch (const std::bad_alloc&)
    {
        CCLog("CCRenderTexture: no memory for a %u x %u target", texWidth, texHeight);
        return false;
    }

    m_ePixelFormat = eFormat;
    // An owned reference, released in the destructor, also when init fails later.
    m_pTexture = newTexture(zeros, eFormat, texWidth, texHeight, width, height);
    GLint oldRenderBuffer = 0;
    ccGLCalls().getIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderBuffer);
    if (needsSpareTexture())
    {
        // The spare has the same size and format; begin attaches it only for a moment.
        m_pTextureCopy = newTexture(zeros, eFormat, texWidth, texHeight, width, height);
    }

    ccGLCalls().genFramebuffers(1, &m_uFBO);
    ccGLCalls().bindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    ccGLCalls().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    if (uDepthStencilFormat)
    {
        ccGLCalls().genRenderbuffers(1, &m_uDepthRenderBuffer);
        ccGLCalls().bindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
        ccGLCalls().renderbufferStorage(GL_RENDERBUFFER, uDepthStencilFormat, static_cast<GLsizei>(texWidth),
                              static_cast<GLsizei>(texHeight));
        ccGLCalls().framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        // A packed depth-stencil format is attached as both depth and stencil; any other non-zero
        // format is attached as depth only.
        if (uDepthStencilFormat == kPackedDepthStencilFormat)
        {
            ccGLCalls().framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        }
    }
    // The status is read while this framebuffer is still bound, but a failure is reported only
    // after the old bindings are restored, so a refused init leaves them as they were.
    const GLenum status = ccGLCalls().checkFramebufferStatus(GL_FRAMEBUFFER);

    m_pTexture->setAliasTexParameters();
    // createWithTexture gives an autoreleased sprite; setSprite takes a retained reference to it.
    setSprite(CCSprite::createWithTexture(m_pTexture));
    ccGLCalls().bindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderBuffer));
    ccGLCalls().bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    if (!m_pSprite)
    {
        CCLog("CCRenderTexture: can not make the sprite of a %u x %u target", width, height);
        return false;
    }
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        CCLog("CCRenderTexture: the framebuffer of a %u x %u target is incomplete (0x%04x)", width, height,
              static_cast<unsigned int>(status));
        return false;
    }
    // GL texture rows run bottom-up, as newCCImage also handles, so the sprite is flipped
    // vertically to show the content upright.
    m_pSprite->setScaleY(-1);
    // The source is not multiplied by alpha again, so the content drawn into the target is treated
    // as premultiplied.
    m_pSprite->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    addChild(m_pSprite);
    return true;
}

void CCRenderTexture::setSprite(CCSprite* pSprite)
{
    ccReplaceRetained(m_pSprite, pSprite);
}

void CCRenderTexture::begin()
{
    if (!m_pTexture)
    {
        return;
    }
    CCDirector* director = CCDirector::sharedDirector();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    // Applying the director's projection again resets both matrices to the window's setup on top
    // of the pushed copies.
    director->setProjection(director->getProjection());

    const CCSize& texSize = m_pTexture->getContentSizeInPixels();
    // The viewport covers the content size in pixels, not the rounded-up texture.
    glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));

    // Window coordinates then land on the texture at the window's scale, the window's origin
    // on the texture's. The scale goes after the model-view's look-at of the 3D projection: put
    // on the projection it would scale about the eye's axis, and a target smaller than the
    // window would receive nothing drawn near the window's origin. Depth is left as it is.
    const CCSize winSize = director->getWinSizeInPixels();
    // A zero window size skips the scale instead of collapsing everything to zero.
    if (winSize.width > 0 && winSize.height > 0)
    {
        kmMat4 windowScale;
        // Example: a 960 × 640 pixel window and a 256 × 256 target give scales 3.75 and 2.5.
        // Window pixel x then lands on texel x, because x × 3.75 through the projection's 256 /
        // 960 gives x back.
        kmMat4Scaling(&windowScale, winSize.width / texSize.width, winSize.height / texSize.height, 1);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLMultMatrix(&windowScale);
    }

    // Read again on each begin, so end restores the framebuffer that was bound at this begin.
    ccGLCalls().getIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    ccGLCalls().bindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    if (m_pTextureCopy)
    {
        // Drops what a tiled GPU may keep from another target without erasing the texture.
        ccGLCalls().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTextureCopy->getName(), 0);
        // Clears the spare attachment, then the real texture is attached again.
        ccGLCalls().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ccGLCalls().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    }
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                     GLbitfield flags)
{
    begin();
    // Constructed after begin and destroyed at return, after the clear, so the values set below
    // hold for this clear only.
    SavedClearValues saved(flags);
    if (flags & GL_COLOR_BUFFER_BIT)
    {
        ccGLCalls().clearColor(r, g, b, a);
    }
    if (flags & GL_DEPTH_BUFFER_BIT)
    {
        glClearDepthf(depthValue);
    }
    if (flags & GL_STENCIL_BUFFER_BIT)
    {
        glClearStencil(stencilValue);
    }
    // Only the buffers named in flags are cleared; the colour-only form passes zeros for depth and
    // stencil, which are then left unused.
    ccGLCalls().clear(flags);
}

void CCRenderTexture::end()
{
    if (!m_pTexture)
    {
        return;
    }
    CCDirector* director = CCDirector::sharedDirector();
    // Restores the framebuffer noted by the latest begin.
    ccGLCalls().bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    director->setViewport();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
}

void CCRenderTexture::clear(float r, float g, float b, float a)
{
    // A complete begin and end pair, so whatever is drawn afterwards does not go into the target.
    beginWithClear(r, g, b, a);
    end();
}

void CCRenderTexture::clearDepth(float depthValue)
{
    begin();
    SavedClearValues saved(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(depthValue);
    ccGLCalls().clear(GL_DEPTH_BUFFER_BIT);
    end();
}

void CCRenderTexture::clearStencil(int stencilValue)
{
    SavedClearValues saved(GL_STENCIL_BUFFER_BIT);
    glClearStencil(stencilValue);
    ccGLCalls().clear(GL_STENCIL_BUFFER_BIT);
}

void CCRenderTexture::visit()
{
    if (!m_bVisible)
    {
        return;
    }
    // Only the sprite is visited, so other children added to this node are not drawn by this
    // visit.
    kmGLPushMatrix();
    {
        CCGridDrawScope grid(this);
        transform();
        if (m_pSprite)
        {
            m_pSprite->visit();
        }
        draw();
    }
    kmGLPopMatrix();
    m_uOrderOfArrival = 0;
}

void CCRenderTexture::draw()
{
    // The content reaches the screen through the sprite only.
}

CCImage* CCRenderTexture::newCCImage(bool flipImage)
{
    if (!m_pTexture)
    {
        return nullptr;
    }
    const CCSize& size = m_pTexture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Two buffers: one receives the read and the other the flipped copy; the unflipped path just
    // swaps them.
    std::unique_ptr<unsigned char[]> read(new (std::nothrow) unsigned char[rowBytes * height]);
    std::unique_ptr<unsigned char[]> rows(new (std::nothrow) unsigned char[rowBytes * height]);
    if (!read || !rows)
    {
        CCLog("CCRenderTexture: no memory to read back %d x %d pixels", width, height);
        return nullptr;
    }

    // begin binds the target so that glReadPixels reads from it.
    begin();
    // An alignment of 1 makes each row exactly width × 4 bytes, which matches rowBytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read.get());
    end();

    if (flipImage)
    {
        // GL hands the bottom row first.
        for (int row = 0; row < height; ++row)
        {
            // Row r goes to row height − r − 1: with 4 rows, row 0 goes to 3 and row 3 to 0.
            memcpy(rows.get() + static_cast<size_t>(height - row - 1) * rowBytes,
                   read.get() + static_cast<size_t>(row) * rowBytes, rowBytes);
        }
    }
    else
    {
        rows.swap(read);
    }
    CCImage* image = new CCImage();
    // Raw RGBA at 8 bits per component; if init fails the image is freed and null is returned.
    if (!image->initWithImageData(rows.get(), static_cast<int>(rowBytes * height), CCImage::kFmtRawData, width,
                                  height, 8))
    {
        delete image;
        return nullptr;
    }
    // The caller owns the image and must delete it, as saveImage does through unique_ptr.
    return image;
}

bool CCRenderTexture::saveImage(const std::string& path, bool keepAlpha)
{
    if (path.empty())
    {
        return false;
    }
    // Flipped, so the top row comes first in the image.
    std::unique_ptr<CCImage> image(newCCImage(true));
    if (!image)
    {
        return false;
    }
    // keepAlpha is passed inverted as the second argument.
    return image->saveToFile(path.c_str(), !keepAlpha);
}

bool CCRenderTexture::saveToFile(const char* szFilePath)
{
    // Full paths are accepted here if they lie inside the writable folder, and alpha is kept.
    return saveImage(writablePathFor(szFilePath, true), true);
}

bool CCRenderTexture::saveToFile(const char* name, tCCImageFormat format)
{
    CC_UNUSED_PARAM(format);
    // Only names relative to the writable folder are accepted here; the format argument is ignored
    // and keepAlpha is false.
    return saveImage(writablePathFor(name, false), false);
}

NS_CC_END
