/*
 * Implements CCSprite: autoreleasing factories, initialisation that resets every state field and
 * then routes texture, rect and batch node through their setters, and two drawing paths. An
 * unbatched sprite keeps its quad in node space and draws it itself from client memory. A batched
 * sprite keeps its quad in batch-node space; updateTransform rebuilds it and writes it into the
 * batch node's atlas at m_uAtlasIndex, while geometry, colour and child changes mostly just mark
 * it dirty for that pass. setTextureRect is the hub that init, flips and frame changes all go
 * through: it stores the rect, derives texture coordinates and recomputes the offset that places a
 * trimmed frame inside its untrimmed content size.
 */
#include "sprite_nodes/CCSprite.h"

#include <cstring>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

const char* const CCSprite::kPlaceholderTextureKey = "cc_2x2_white_image";

namespace {

const int kPlaceholderSide = 2;
// 2 x 2 pixels of 4 bytes each gives 16 bytes; filled with 0xff they make opaque white RGBA.
const int kPlaceholderBytes = kPlaceholderSide * kPlaceholderSide * 4;
// Byte distance between consecutive corner records of the quad, used by draw to read position,
// colour and texture coordinates interleaved.
const GLsizei kQuadVertexStride = sizeof(ccV3F_C4B_T2F);
const ccColor4B kOpaqueWhite = {255, 255, 255, 255};

// Points-to-pixels factor: rects kept in points are multiplied by it before being divided by a
// texture's pixel size.
float contentScaleFactor()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

// The cached white texture, made once.
CCTexture2D* placeholderTexture()
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    // A cache hit returns at once, so the raw image is built only the first time.
    if (CCTexture2D* texture = cache->textureForKey(CCSprite::kPlaceholderTextureKey))
    {
        return texture;
    }
    unsigned char white[kPlaceholderBytes];
    memset(white, 0xff, sizeof(white));
    CCImage* image = new CCImage();
    CCTexture2D* texture = nullptr;
    // If the image can not be initialised the result is null, and setTexture then leaves the
    // sprite's texture as it was.
    if (image->initWithImageData(white, sizeof(white), CCImage::kFmtRawData, kPlaceholderSide,
                                 kPlaceholderSide, 8))
    {
        texture = cache->addUIImage(image, CCSprite::kPlaceholderTextureKey);
    }
    // The image is released on both paths; the texture handed back is the one the cache holds.
    image->release();
    return texture;
}

// Affine map of (x, y) with z passed through, e.g. a pure translation with tx = 10, ty = 5 maps
// (2, 3) to (12, 8, z).
ccVertex3F transformed(const CCAffineTransform& t, float x, float y, float z)
{
    return {t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, z};
}

// A failed init deletes the sprite directly instead of autoreleasing it, so the caller gets null
// and nothing is left in the autorelease pool.
template <typename Init>
CCSprite* createWith(Init init)
{
    CCSprite* pSprite = new CCSprite();
    if (!init(pSprite))
    {
        delete pSprite;
        return nullptr;
    }
    pSprite->autorelease();
    return pSprite;
}

}

// Only placeholders: the init functions set the real defaults. The atlas index starts as
// CCSpriteIndexNotInitialized, meaning no atlas entry.
CCSprite::CCSprite()
    : m_pobTextureAtlas(nullptr)
    , m_uAtlasIndex(CCSpriteIndexNotInitialized)
    , m_pobBatchNode(nullptr)
    , m_bDirty(false)
    , m_bRecursiveDirty(false)
    , m_bHasChildren(false)
    , m_bShouldBeHidden(false)
    , m_transformToBatch(CCAffineTransformIdentity)
    , m_sBlendFunc{CC_BLEND_SRC, CC_BLEND_DST}
    , m_pobTexture(nullptr)
    , m_bRectRotated(false)
    , m_bOpacityModifyRGB(false)
    , m_bFlipX(false)
    , m_bFlipY(false)
{
    memset(&m_sQuad, 0, sizeof(m_sQuad));
}

CCSprite::~CCSprite()
{
    // The sprite releases only its texture; the batch node and atlas pointers are stored without
    // being retained.
    CC_SAFE_RELEASE(m_pobTexture);
}

// Creation

CCSprite* CCSprite::create()
{
    return createWith([](CCSprite* s) { return s->init(); });
}

CCSprite* CCSprite::create(const char* pszFileName)
{
    // The lambda captures by reference, which holds because createWith runs it before returning.
    return createWith([&](CCSprite* s) { return s->initWithFile(pszFileName); });
}

CCSprite* CCSprite::create(const char* pszFileName, const CCRect& rect)
{
    return createWith([&](CCSprite* s) { return s->initWithFile(pszFileName, rect); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture)
{
    return createWith([&](CCSprite* s) { return s->initWithTexture(pTexture); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    return createWith([&](CCSprite* s) { return s->initWithTexture(pTexture, rect); });
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    // A null frame is logged and refused before any sprite is allocated.
    if (!pSpriteFrame)
    {
        CCLog("CCSprite::createWithSpriteFrame: no sprite frame");
        return nullptr;
    }
    return createWith([&](CCSprite* s) { return s->initWithSpriteFrame(pSpriteFrame); });
}

CCSprite* CCSprite::createWithSpriteFrameName(const char* pszSpriteFrameName)
{
    // Silent on an unknown name, as the cache is: scripts probe for frames this way.
    CCSpriteFrame* pFrame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName);
    return pFrame ? createWithSpriteFrame(pFrame) : nullptr;
}

// Initialisation

bool CCSprite::init()
{
    // A null texture with a zero rect; the three-argument initWithTexture swaps in the white
    // placeholder.
    return initWithTexture(nullptr, CCRectZero);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture)
{
    if (!pTexture)
    {
        CCLog("CCSprite::initWithTexture: no texture");
        return false;
    }
    // The texture's content size gives the full rect, e.g. a 64 x 32 texture yields (0, 0, 64,
    // 32).
    const CCSize size = pTexture->getContentSize();
    return initWithTexture(pTexture, CCRect(0, 0, size.width, size.height));
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    return initWithTexture(pTexture, rect, false);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated)
{
    // Every field is set again here rather than trusting the constructor, so the state after init
    // is the same however the sprite was made.
    if (!CCNodeRGBA::init())
    {
        return false;
    }
    // The batch node is cleared before setTexture, which ignores textures while batched.
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);

    m_bOpacityModifyRGB = true;
    m_sBlendFunc.src = CC_BLEND_SRC;
    m_sBlendFunc.dst = CC_BLEND_DST;
    m_bFlipX = m_bFlipY = false;

    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_obOffsetPosition = CCPointZero;
    m_bHasChildren = false;

    memset(&m_sQuad, 0, sizeof(m_sQuad));
    // Opaque white corners show the texture unchanged until a colour or opacity is set.
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = kOpaqueWhite;

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    // Texture before rect: setTextureCoords divides by the texture's pixel size and returns early
    // without one. setBatchNode(nullptr) comes last and writes the node-space quad positions.
    setTexture(pTexture);
    setTextureRect(rect, rotated, rect.size);
    setBatchNode(nullptr);
    return true;
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    if (!pSpriteFrame)
    {
        CCLog("CCSprite::initWithSpriteFrame: no sprite frame");
        return false;
    }
    // The rect-only init ignores the frame's offset, rotation and original size; setDisplayFrame
    // applies them.
    const bool bRet = initWithTexture(pSpriteFrame->getTexture(), pSpriteFrame->getRect());
    setDisplayFrame(pSpriteFrame);
    return bRet;
}

bool CCSprite::initWithSpriteFrameName(const char* pszSpriteFrameName)
{
    // A name unknown to the cache yields null, which initWithSpriteFrame logs and refuses.
    return initWithSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName));
}

bool CCSprite::initWithFile(const char* pszFilename)
{
    CCTexture2D* pTexture = CCTextureCache::sharedTextureCache()->addImage(pszFilename);
    // When addImage gives null, init fails without touching the sprite.
    return pTexture && initWithTexture(pTexture);
}

bool CCSprite::initWithFile(const char* pszFilename, const CCRect& rect)
{
    CCTexture2D* pTexture = CCTextureCache::sharedTextureCache()->addImage(pszFilename);
    return pTexture && initWithTexture(pTexture, rect);
}

// Texture, rect and texture coordinates

void CCSprite::setTexture(CCTexture2D* texture)
{
    // A batched sprite draws from the batch node's texture.
    if (m_pobBatchNode)
    {
        return;
    }
    // Null becomes the placeholder, so an unbatched sprite has a texture to bind unless the
    // placeholder could not be made.
    if (!texture)
    {
        texture = placeholderTexture();
    }
    // Returning before updateBlendFunc keeps a blend function set through setBlendFunc when the
    // same texture is set again.
    if (texture == m_pobTexture)
    {
        return;
    }
    ccReplaceRetained(m_pobTexture, texture);
    updateBlendFunc();
}

CCTexture2D* CCSprite::getTexture()
{
    return m_pobTexture;
}

void CCSprite::updateBlendFunc()
{
    // Premultiplied textures use CC_BLEND_SRC/DST and scale colours by opacity; others use plain
    // alpha blending with colours left as they are. setOpacityModifyRGB recomputes the quad
    // colours when the flag changes.
    if (m_pobTexture && m_pobTexture->hasPremultipliedAlpha())
    {
        m_sBlendFunc.src = CC_BLEND_SRC;
        m_sBlendFunc.dst = CC_BLEND_DST;
        setOpacityModifyRGB(true);
    }
    else
    {
        m_sBlendFunc.src = GL_SRC_ALPHA;
        m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(false);
    }
}

void CCSprite::setTextureRect(const CCRect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize)
{
    m_bRectRotated = rotated;
    // The content size is the untrimmed size; m_obRect is the trimmed region actually drawn.
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    CCPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX)
    {
        relativeOffset.x = -relativeOffset.x;
    }
    if (m_bFlipY)
    {
        relativeOffset.y = -relativeOffset.y;
    }
    // Centres the trimmed rect in the content size, then adds the frame offset. Example: original
    // 100 x 80, rect 60 x 40, offset (5, -3) gives (5 + 20, -3 + 20) = (25, 17); with flipX set, x
    // becomes -5 + 20 = 15.
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    // Batched vertices are in batch space and are rebuilt in updateTransform; unbatched ones are
    // written in node space right away.
    if (m_pobBatchNode)
    {
        setDirty(true);
    }
    else
    {
        writeUnbatchedQuadPositions();
    }
}

void CCSprite::setVertexRect(const CCRect& rect)
{
    m_obRect = rect;
}

void CCSprite::writeUnbatchedQuadPositions()
{
    // With offset (25, 17) and a 60 x 40 rect, bl is (25, 17) and tr is (85, 57).
    const float x1 = m_obOffsetPosition.x;
    const float y1 = m_obOffsetPosition.y;
    const float x2 = x1 + m_obRect.size.width;
    const float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = {x1, y1, 0};
    m_sQuad.br.vertices = {x2, y1, 0};
    m_sQuad.tl.vertices = {x1, y2, 0};
    m_sQuad.tr.vertices = {x2, y2, 0};
}

void CCSprite::setTextureCoords(CCRect rect)
{
    const float csf = contentScaleFactor();
    // The rect is a copy, scaled to pixels: with factor 2, (10, 20, 30, 40) becomes (20, 40, 60,
    // 80), and in a 256-pixel-wide texture left = 20/256 and right = 80/256.
    rect = CCRect(rect.origin.x * csf, rect.origin.y * csf, rect.size.width * csf, rect.size.height * csf);

    // Batched sprites sample the atlas texture. Without any texture the previous coordinates stay.
    CCTexture2D* tex = m_pobBatchNode ? m_pobTextureAtlas->getTexture() : m_pobTexture;
    if (!tex)
    {
        return;
    }
    const float atlasWidth = static_cast<float>(tex->getPixelsWide());
    const float atlasHeight = static_cast<float>(tex->getPixelsHigh());

    // A rotated frame lies turned by 90 degrees in the texture, so its width runs along the
    // texture's vertical axis: right uses the height and bottom uses the width. A horizontal flip
    // therefore swaps top and bottom, and a vertical flip swaps left and right.
    if (m_bRectRotated)
    {
        float left = rect.origin.x / atlasWidth;
        float right = (rect.origin.x + rect.size.height) / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        if (m_bFlipX)
        {
            std::swap(top, bottom);
        }
        if (m_bFlipY)
        {
            std::swap(left, right);
        }
        m_sQuad.bl.texCoords = {left, top};
        m_sQuad.br.texCoords = {left, bottom};
        m_sQuad.tl.texCoords = {right, top};
        m_sQuad.tr.texCoords = {right, bottom};
        return;
    }

    float left = rect.origin.x / atlasWidth;
    float right = (rect.origin.x + rect.size.width) / atlasWidth;
    float top = rect.origin.y / atlasHeight;
    float bottom = (rect.origin.y + rect.size.height) / atlasHeight;
    if (m_bFlipX)
    {
        std::swap(left, right);
    }
    if (m_bFlipY)
    {
        std::swap(top, bottom);
    }
    // Texture v grows downward, so the quad's bottom corners take the larger v value.
    m_sQuad.bl.texCoords = {left, bottom};
    m_sQuad.br.texCoords = {right, bottom};
    m_sQuad.tl.texCoords = {left, top};
    m_sQuad.tr.texCoords = {right, top};
}

// Batched mode

void CCSprite::updateTransform()
{
    if (isDirty())
    {
        // A parent counts as a sprite only when it is not the batch node itself; dynamic_cast
        // yields null for any other node type.
        CCSprite* parentSprite = m_pParent != m_pobBatchNode ? dynamic_cast<CCSprite*>(m_pParent) : nullptr;
        // A hidden sprite, or one under a hidden parent sprite, gets all four corners at the
        // origin so it draws nothing. It sets m_bShouldBeHidden so its own children hide too,
        // which relies on the parent's flag and transform being current.
        if (!m_bVisible || (parentSprite && parentSprite->m_bShouldBeHidden))
        {
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices = {0, 0, 0};
            m_bShouldBeHidden = true;
        }
        else
        {
            m_bShouldBeHidden = false;
            // Node-to-parent combined with the parent's node-to-batch transform gives this
            // sprite's node-to-batch transform, which its children concatenate in turn.
            m_transformToBatch = parentSprite
                                     ? CCAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch)
                                     : nodeToParentTransform();

            const float x1 = m_obOffsetPosition.x;
            const float y1 = m_obOffsetPosition.y;
            const float x2 = x1 + m_obRect.size.width;
            const float y2 = y1 + m_obRect.size.height;
            m_sQuad.bl.vertices = transformed(m_transformToBatch, x1, y1, m_fVertexZ);
            m_sQuad.br.vertices = transformed(m_transformToBatch, x2, y1, m_fVertexZ);
            m_sQuad.tl.vertices = transformed(m_transformToBatch, x1, y2, m_fVertexZ);
            m_sQuad.tr.vertices = transformed(m_transformToBatch, x2, y2, m_fVertexZ);
        }
        if (m_pobTextureAtlas)
        {
            // The rebuilt quad overwrites this sprite's slot in the shared atlas.
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        }
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    // The base call runs whether or not this sprite was dirty.
    CCNode::updateTransform();
}

void CCSprite::draw()
{
    // A batched sprite is drawn by its batch node.
    if (m_pobBatchNode || !m_pShaderProgram)
    {
        return;
    }
    // GL state, shader and uniforms first; texture name 0 is bound when there is no texture.
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    ccGLBindTexture2D(m_pobTexture ? m_pobTexture->getName() : 0);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);

    // The quad is read from client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The four corner records are read as one four-vertex strip starting at tl, so the member
    // order of the quad struct sets the strip order.
    const char* first = reinterpret_cast<const char*>(&m_sQuad.tl);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kQuadVertexStride,
                          first + offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kQuadVertexStride,
                          first + offsetof(ccV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kQuadVertexStride,
                          first + offsetof(ccV3F_C4B_T2F, colors));
    ccGLCalls().drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Counts this call for the draw statistics.
    ++g_uNumberOfDraws;
}

void CCSprite::markDirtyForBatch()
{
    // Unbatched sprites need no flag. If the recursive flag is already set the subtree is marked
    // already, so repeated setters in one frame do not walk it again.
    if (!m_pobBatchNode || m_bRecursiveDirty)
    {
        return;
    }
    m_bRecursiveDirty = true;
    setDirty(true);
    if (m_bHasChildren)
    {
        // Children concatenate this sprite's batch transform, so they must be rebuilt too.
        setDirtyRecursively(true);
    }
}

void CCSprite::setDirtyRecursively(bool bValue)
{
    m_bRecursiveDirty = bValue;
    setDirty(bValue);
    if (!m_bHasChildren)
    {
        return;
    }
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        if (CCSprite* pChild = dynamic_cast<CCSprite*>(pObject))
        {
            // Each sprite child is marked, and it marks its own children in turn.
            pChild->setDirtyRecursively(true);
        }
    }
}

void CCSprite::setReorderChildDirtyRecursively()
{
    // The flag stops the walk: calls reaching an ancestor that is already flagged return at once.
    if (m_bReorderChildDirty)
    {
        return;
    }
    m_bReorderChildDirty = true;
    for (CCNode* node = m_pParent; node && node != m_pobBatchNode; node = node->getParent())
    {
        CCSprite* ancestor = dynamic_cast<CCSprite*>(node);
        if (!ancestor)
        {
            break;
        }
        ancestor->setReorderChildDirtyRecursively();
    }
}

CCSpriteBatchNode* CCSprite::getBatchNode()
{
    return m_pobBatchNode;
}

void CCSprite::setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode)
{
    // While batched, the batch transform starts from identity and the quad is written into the
    // batch node's atlas.
    m_pobBatchNode = pobSpriteBatchNode;
    if (m_pobBatchNode)
    {
        m_transformToBatch = CCAffineTransformIdentity;
        m_pobTextureAtlas = m_pobBatchNode->getTextureAtlas();
        return;
    }
    // Unbatching drops the atlas and index, clears dirtiness and rewrites node-space corners,
    // because the batch-space vertices no longer apply.
    m_pobTextureAtlas = nullptr;
    m_uAtlasIndex = CCSpriteIndexNotInitialized;
    m_bRecursiveDirty = false;
    setDirty(false);
    writeUnbatchedQuadPositions();
}

// Geometry setters

void CCSprite::setVertexZ(float fVertexZ)
{
    CCNodeRGBA::setVertexZ(fVertexZ);
    // Each geometry setter below updates the base node first, so updateTransform reads the new
    // value when it rebuilds the quad.
    markDirtyForBatch();
}

void CCSprite::setScaleX(float fScaleX)
{
    CCNodeRGBA::setScaleX(fScaleX);
    markDirtyForBatch();
}

void CCSprite::setScaleY(float fScaleY)
{
    CCNodeRGBA::setScaleY(fScaleY);
    markDirtyForBatch();
}

void CCSprite::setScale(float fScale)
{
    CCNodeRGBA::setScale(fScale);
    markDirtyForBatch();
}

void CCSprite::setScale(float fScaleX, float fScaleY)
{
    CCNodeRGBA::setScale(fScaleX, fScaleY);
    markDirtyForBatch();
}

void CCSprite::setPosition(const CCPoint& pos)
{
    CCNodeRGBA::setPosition(pos);
    markDirtyForBatch();
}

void CCSprite::setSkewX(float sx)
{
    CCNodeRGBA::setSkewX(sx);
    markDirtyForBatch();
}

void CCSprite::setSkewY(float sy)
{
    CCNodeRGBA::setSkewY(sy);
    markDirtyForBatch();
}

void CCSprite::setAnchorPoint(const CCPoint& anchor)
{
    CCNodeRGBA::setAnchorPoint(anchor);
    markDirtyForBatch();
}

void CCSprite::setVisible(bool bVisible)
{
    CCNodeRGBA::setVisible(bVisible);
    markDirtyForBatch();
}

void CCSprite::setRotation(float fRotation)
{
    CCNodeRGBA::setRotation(fRotation);
    markDirtyForBatch();
}

void CCSprite::setRotationX(float fRotationX)
{
    CCNodeRGBA::setRotationX(fRotationX);
    markDirtyForBatch();
}

void CCSprite::setRotationY(float fRotationY)
{
    CCNodeRGBA::setRotationY(fRotationY);
    markDirtyForBatch();
}

void CCSprite::ignoreAnchorPointForPosition(bool value)
{
    CCNodeRGBA::ignoreAnchorPointForPosition(value);
}

// Children

void CCSprite::addChild(CCNode* pChild)
{
    CCNodeRGBA::addChild(pChild);
}

void CCSprite::addChild(CCNode* pChild, int zOrder)
{
    CCNodeRGBA::addChild(pChild, zOrder);
}

bool CCSprite::canTakeBatchedChild(CCNode* pChild)
{
    // The batch node's atlas holds only sprite quads, so any other node type is refused.
    if (!dynamic_cast<CCSprite*>(pChild))
    {
        CCLog("CCSprite: a batched sprite takes only sprites as children");
        return false;
    }
    // Checked before the atlas entry is made: the node would refuse these after it.
    return canAddChild(pChild);
}

void CCSprite::addChild(CCNode* pChild, int zOrder, int tag)
{
    if (m_pobBatchNode)
    {
        // A refused child, or a failed atlas append, returns before the base add, so the child is
        // not added at all.
        if (!canTakeBatchedChild(pChild))
        {
            return;
        }
        // The atlas entry comes before the child gets its parent.
        if (!m_pobBatchNode->appendChild(static_cast<CCSprite*>(pChild)))
        {
            return;
        }
        if (!m_bReorderChildDirty)
        {
            setReorderChildDirtyRecursively();
        }
    }
    CCNodeRGBA::addChild(pChild, zOrder, tag);
    // Set only if the base actually parented the child, so a refused child does not turn on
    // recursive dirtying.
    if (pChild && pChild->getParent() == this)
    {
        m_bHasChildren = true;
    }
}

void CCSprite::removeChild(CCNode* pChild, bool bCleanup)
{
    // A node that is not a child returns early, so the atlas is never touched for it.
    if (!pChild || !m_pChildren || !m_pChildren->containsObject(pChild))
    {
        return;
    }
    CCSprite* pChildSprite = dynamic_cast<CCSprite*>(pChild);
    if (m_pobBatchNode && pChildSprite)
    {
        // The atlas entry goes first, while the child is still attached.
        m_pobBatchNode->removeSpriteFromAtlas(pChildSprite);
    }
    CCNodeRGBA::removeChild(pChild, bCleanup);
}

void CCSprite::removeAllChildrenWithCleanup(bool bCleanup)
{
    // Atlas entries are removed while the children are still listed.
    if (m_pobBatchNode)
    {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            if (CCSprite* pChild = dynamic_cast<CCSprite*>(pObject))
            {
                m_pobBatchNode->removeSpriteFromAtlas(pChild);
            }
        }
    }
    CCNodeRGBA::removeAllChildrenWithCleanup(bCleanup);
    m_bHasChildren = false;
}

void CCSprite::reorderChild(CCNode* pChild, int zOrder)
{
    if (!pChild)
    {
        CCLog("CCSprite: can not reorder a null child");
        return;
    }
    // An unchanged z order returns without dirtying the batch.
    if (zOrder == pChild->getZOrder())
    {
        return;
    }
    if (m_pobBatchNode && !m_bReorderChildDirty)
    {
        setReorderChildDirtyRecursively();
        // Flags the batch node so it reorders its atlas along with the sorted children.
        m_pobBatchNode->reorderBatch(true);
    }
    CCNodeRGBA::reorderChild(pChild, zOrder);
}

void CCSprite::sortAllChildren()
{
    // Sorting happens only when flagged. When batched, each child also sorts its own children
    // here.
    if (!m_bReorderChildDirty)
    {
        return;
    }
    CCNodeRGBA::sortAllChildren();
    if (!m_pobBatchNode)
    {
        return;
    }
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        static_cast<CCNode*>(pObject)->sortAllChildren();
    }
}

// Colour

void CCSprite::updateColor()
{
    ccColor4B color4 = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    if (m_bOpacityModifyRGB)
    {
        // Example with premultiplying: colour (200, 100, 50) at opacity 128 becomes (100, 50, 25).
        const float factor = _displayedOpacity / 255.0f;
        color4.r = static_cast<GLubyte>(color4.r * factor);
        color4.g = static_cast<GLubyte>(color4.g * factor);
        color4.b = static_cast<GLubyte>(color4.b * factor);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = color4;

    if (!m_pobBatchNode)
    {
        return;
    }
    // With an atlas slot the colour is written straight in; without one, dirtiness makes
    // updateTransform write it once the slot exists.
    if (m_uAtlasIndex != CCSpriteIndexNotInitialized)
    {
        m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
    }
    else
    {
        setDirty(true);
    }
}

void CCSprite::setOpacity(unsigned char opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    updateColor();
}

void CCSprite::updateDisplayedOpacity(unsigned char parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCSprite::setColor(const ccColor3B& color3)
{
    CCNodeRGBA::setColor(color3);
    updateColor();
}

void CCSprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCSprite::setOpacityModifyRGB(bool modify)
{
    // The same value returns without recomputing colours.
    if (m_bOpacityModifyRGB == modify)
    {
        return;
    }
    m_bOpacityModifyRGB = modify;
    updateColor();
}

bool CCSprite::isOpacityModifyRGB()
{
    return m_bOpacityModifyRGB;
}

// Flips and frames

void CCSprite::setFlipX(bool bFlipX)
{
    if (m_bFlipX == bFlipX)
    {
        return;
    }
    m_bFlipX = bFlipX;
    // Reapplies the current rect so texture coordinates and offset follow the new flip; the
    // content size is passed back as the untrimmed size.
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void CCSprite::setFlipY(bool bFlipY)
{
    if (m_bFlipY == bFlipY)
    {
        return;
    }
    m_bFlipY = bFlipY;
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void CCSprite::setDisplayFrame(CCSpriteFrame* pNewFrame)
{
    if (!pNewFrame)
    {
        CCLog("CCSprite::setDisplayFrame: no sprite frame");
        return;
    }
    // The offset is stored unflipped; setTextureRect applies the flips to it.
    m_obUnflippedOffsetPositionFromCenter = pNewFrame->getOffset();
    CCTexture2D* pNewTexture = pNewFrame->getTexture();
    // The same texture is not set again; while batched, setTexture ignores the frame's texture
    // anyway.
    if (pNewTexture != m_pobTexture)
    {
        setTexture(pNewTexture);
    }
    m_bRectRotated = pNewFrame->isRotated();
    setTextureRect(pNewFrame->getRect(), m_bRectRotated, pNewFrame->getOriginalSize());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* pFrame)
{
    if (!pFrame)
    {
        return false;
    }
    CCTexture2D* frameTexture = pFrame->getTexture();
    if (!frameTexture || !m_pobTexture)
    {
        return false;
    }
    // The frame matches when rect, GL texture name and offset all agree; flips are not compared.
    return pFrame->getRect().equals(m_obRect) && frameTexture->getName() == m_pobTexture->getName() &&
           pFrame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

CCSpriteFrame* CCSprite::displayFrame()
{
    const float csf = contentScaleFactor();
    // Values are scaled from points by the content scale factor, e.g. with factor 2 a 30 x 40 rect
    // becomes 60 x 80.
    const CCRect rectInPixels(m_obRect.origin.x * csf, m_obRect.origin.y * csf, m_obRect.size.width * csf,
                              m_obRect.size.height * csf);
    const CCPoint offsetInPixels(m_obUnflippedOffsetPositionFromCenter.x * csf,
                                 m_obUnflippedOffsetPositionFromCenter.y * csf);
    const CCSize sizeInPixels(m_obContentSize.width * csf, m_obContentSize.height * csf);
    return CCSpriteFrame::createWithTexture(m_pobTexture, rectInPixels, m_bRectRotated, offsetInPixels,
                                            sizeInPixels);
}

void CCSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    // A null name is never passed to the cache.
    CCAnimation* pAnimation = animationName ? CCAnimationCache::sharedAnimationCache()->animationByName(animationName)
                                            : nullptr;
    if (!pAnimation)
    {
        CCLog("CCSprite::setDisplayFrameWithAnimationName: no animation %s", animationName ? animationName : "(null)");
        return;
    }
    CCArray* pFrames = pAnimation->getFrames();
    // The negative check comes first, so the unsigned cast below only sees non-negative values.
    if (frameIndex < 0 || !pFrames || static_cast<unsigned int>(frameIndex) >= pFrames->count())
    {
        CCLog("CCSprite::setDisplayFrameWithAnimationName: animation %s has no frame %d", animationName, frameIndex);
        return;
    }
    // Scripts reach the frames array: an entry may be anything.
    CCAnimationFrame* pFrame = dynamic_cast<CCAnimationFrame*>(pFrames->objectAtIndex(frameIndex));
    if (!pFrame)
    {
        CCLog("CCSprite::setDisplayFrameWithAnimationName: frame %d of %s is no animation frame", frameIndex,
              animationName);
        return;
    }
    // A null sprite frame here is logged and ignored by setDisplayFrame.
    setDisplayFrame(pFrame->getSpriteFrame());
}

NS_CC_END
