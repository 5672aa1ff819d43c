/*
 * Draws a texture region as a stretchable nine-part panel. Every init form ends in
 * updateWithBatchNode, which takes a batch node on the source texture and cuts the region by the
 * cap insets into nine CCSprite parts. It adds those parts to the batch node and makes the batch
 * node this node's only child. Size changes only set a dirty flag; the next visit calls
 * updatePositions, which scales the edges and centre and places all nine parts. The inset setters
 * rebuild the parts through setCapInsets, and the colour and opacity setters pass their values on
 * to the parts.
 */
#include "GUI/CCControlExtension/CCScale9Sprite.h"

#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// The batch node the sprite makes itself holds exactly the nine parts.
const unsigned int kPartCapacity = 9;

// Tags the parts carry on the batch node, numbered 0 to 8 in this order; draw order comes from the
// separate z values in updateWithBatchNode.
enum PartTag
{
    kCentreTag,
    kTopTag,
    kLeftTag,
    kRightTag,
    kBottomTag,
    kTopRightTag,
    kTopLeftTag,
    kBottomRightTag,
    kBottomLeftTag,
};

// A zero rect means "not given": as a region it selects the whole texture, and as insets it
// selects the default thirds.
bool isZero(const CCRect& r)
{
    return r.equals(CCRectZero);
}

// A rect-less create form takes the whole texture.
template <typename Init>
CCScale9Sprite* createWith(Init init)
{
    // The sprite is not yet autoreleased here, so a failed init can delete it outright and return
    // null; only a fully initialised sprite goes to the pool.
    CCScale9Sprite* sprite = new CCScale9Sprite();
    if (!init(sprite))
    {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}

// Colour starts white and opacity at 255, so the parts show the texture unchanged until they are
// tinted.
CCScale9Sprite::CCScale9Sprite() : m_color(ccWHITE) {}

CCScale9Sprite::~CCScale9Sprite()
{
    // Drops the references this sprite holds on its nine parts and on the batch node in
    // m_scale9Image.
    releaseParts();
    CC_SAFE_RELEASE(m_scale9Image);
}

void CCScale9Sprite::releaseParts()
{
    // Pointers to the members let one loop release each part and null its slot. The null slots
    // stop updatePositions and a later release from touching a freed sprite.
    CCSprite** parts[] = {&m_topLeft, &m_top,        &m_topRight, &m_left,       &m_centre,
                          &m_right,   &m_bottomLeft, &m_bottom,   &m_bottomRight};
    for (CCSprite** part : parts)
    {
        CC_SAFE_RELEASE(*part);
        *part = nullptr;
    }
}

CCScale9Sprite* CCScale9Sprite::create()
{
    // With no texture this builds an empty node; it has no parts until setSpriteFrame or
    // updateWithBatchNode supplies a batch node.
    return createWith([](CCScale9Sprite* s) { return s->init(); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect, CCRect capInsets)
{
    return createWith([&](CCScale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect)
{
    return createWith([&](CCScale9Sprite* s) { return s->initWithFile(file, rect); });
}

// Putting the insets first is what separates this form from create(file, rect); the whole texture
// is used.
CCScale9Sprite* CCScale9Sprite::create(CCRect capInsets, const char* file)
{
    return createWith([&](CCScale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file)
{
    return createWith([&](CCScale9Sprite* s) { return s->initWithFile(file); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* frame, CCRect capInsets)
{
    return createWith([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* frame)
{
    return createWith([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(frame); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* name, CCRect capInsets)
{
    return createWith([&](CCScale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* name)
{
    CCScale9Sprite* sprite = createWith([&](CCScale9Sprite* s) { return s->initWithSpriteFrameName(name); });
    if (!sprite)
    {
        // Of all the create forms, only this one logs a failure.
        CCLog("Could not allocate CCScale9Sprite()");
    }
    return sprite;
}

bool CCScale9Sprite::init()
{
    // A null batch node makes initWithBatchNode do only the base node setup, leaving an empty
    // sprite.
    return initWithBatchNode(nullptr, CCRectZero, CCRectZero);
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets)
{
    if (!CCNodeRGBA::init())
    {
        return false;
    }
    // The parts are built, and the anchor set to the centre, only when there is a batch node; an
    // empty sprite is still a valid node.
    if (batchnode)
    {
        if (!updateWithBatchNode(batchnode, rect, rotated, capInsets))
        {
            return false;
        }
        setAnchorPoint(CCPoint(0.5f, 0.5f));
    }
    // Set on both paths so that the first visit lays out whatever parts exist.
    m_positionsAreDirty = true;
    return true;
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, CCRect capInsets)
{
    return initWithBatchNode(batchnode, rect, false, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect, CCRect capInsets)
{
    if (!file)
    {
        return false;
    }
    // The batch node is made on the file's texture with room for the nine parts; if the texture
    // fails to load, the init fails.
    CCSpriteBatchNode* batchnode = CCSpriteBatchNode::create(file, kPartCapacity);
    if (!batchnode)
    {
        return false;
    }
    // A zero rect here becomes the whole texture inside updateWithBatchNode.
    return initWithBatchNode(batchnode, rect, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect)
{
    return initWithFile(file, rect, CCRectZero);
}

bool CCScale9Sprite::initWithFile(CCRect capInsets, const char* file)
{
    return initWithFile(file, CCRectZero, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file)
{
    return initWithFile(file, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* frame, CCRect capInsets)
{
    if (!frame || !frame->getTexture())
    {
        return false;
    }
    CCSpriteBatchNode* batchnode = CCSpriteBatchNode::createWithTexture(frame->getTexture(), kPartCapacity);
    if (!batchnode)
    {
        return false;
    }
    // The frame's rect and rotation are passed on, so the parts are cut from the frame's place
    // within its atlas.
    return initWithBatchNode(batchnode, frame->getRect(), frame->isRotated(), capInsets);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* frame)
{
    return initWithSpriteFrame(frame, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* name, CCRect capInsets)
{
    if (!name)
    {
        return false;
    }
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    // An unknown frame name fails before any batch node is made.
    return frame && initWithSpriteFrame(frame, capInsets);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* name)
{
    return initWithSpriteFrameName(name, CCRectZero);
}

CCScale9Sprite* CCScale9Sprite::resizableSpriteWithCapInsets(CCRect capInsets)
{
    if (!m_scale9Image)
    {
        return nullptr;
    }
    // The copy takes its own batch node on the same texture: a node has one parent, and a
    // rebuild on a shared one would empty the original.
    CCSpriteBatchNode* batchnode = CCSpriteBatchNode::createWithTexture(m_scale9Image->getTexture(), kPartCapacity);
    // The copy cuts the same texture region as this sprite, but with the new insets.
    CCRect rect = m_spriteRect;
    return createWith([&](CCScale9Sprite* s) { return s->initWithBatchNode(batchnode, rect, capInsets); });
}

CCSprite* CCScale9Sprite::makePart(const CCRect& region, bool rotated)
{
    // The part keeps the reference it gets from new, and releaseParts drops it later; addChild on
    // the batch node keeps a second reference.
    CCSprite* part = new CCSprite();
    part->initWithTexture(m_scale9Image->getTexture(), region, rotated);
    return part;
}

bool CCScale9Sprite::updateWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets)
{
    if (!batchnode || !batchnode->getTexture())
    {
        return false;
    }
    // Read before the old parts are removed, so that a rebuild can give the new parts the same
    // opacity and colour.
    unsigned char opacity = getOpacity();
    ccColor3B color = getColor();

    // Removes the old batch node from this node and drops this sprite's own references to the old
    // parts.
    removeAllChildrenWithCleanup(true);
    releaseParts();

    // On the setCapInsets path the batch node is the same one, so it is kept. Its old parts are
    // cleared below either way.
    if (m_scale9Image != batchnode)
    {
        ccReplaceRetained(m_scale9Image, batchnode);
    }
    m_scale9Image->removeAllChildrenWithCleanup(true);

    m_capInsets = capInsets;
    // Example: a 90 x 60 texture with a zero rect gives the region (0, 0, 90, 60).
    if (isZero(rect))
    {
        CCSize textureSize = m_scale9Image->getTexture()->getContentSize();
        rect = CCRectMake(0, 0, textureSize.width, textureSize.height);
    }
    m_spriteRect = rect;
    m_spriteFrameRotated = rotated;
    m_originalSize = rect.size;
    m_preferredSize = m_originalSize;
    float w = rect.size.width;
    float h = rect.size.height;
    // The default insets split the region into thirds. For 90 x 60 they are (30, 20, 30, 20), so
    // every part is 30 x 20.
    m_capInsetsInternal = isZero(capInsets) ? CCRectMake(w / 3, h / 3, w / 3, h / 3) : capInsets;

    float left = m_capInsetsInternal.origin.x;
    float centreW = m_capInsetsInternal.size.width;
    // The right and bottom bands are whatever is left over. With insets (30, 20, 30, 20) on 90 x
    // 60, right = 90 - 60 = 30 and bottom = 60 - 40 = 20.
    float right = w - (left + centreW);
    float top = m_capInsetsInternal.origin.y;
    float centreH = m_capInsetsInternal.size.height;
    float bottom = h - (top + centreH);

    // Texture order: y grows downward from the region's origin.
    struct Part
    {
        // Each entry ties a member slot to its region in region-local coordinates. It also carries
        // a z value (centre 0, edges 1, corners 2), so the corners draw over the edges and the
        // edges over the centre.
        CCSprite** sprite;
        CCRect region;
        int z;
        int tag;
    };
    Part parts[] = {
        {&m_centre, CCRectMake(left, top, centreW, centreH), 0, kCentreTag},
        {&m_top, CCRectMake(left, 0, centreW, top), 1, kTopTag},
        {&m_left, CCRectMake(0, top, left, centreH), 1, kLeftTag},
        {&m_right, CCRectMake(left + centreW, top, right, centreH), 1, kRightTag},
        {&m_bottom, CCRectMake(left, top + centreH, centreW, bottom), 1, kBottomTag},
        {&m_topRight, CCRectMake(left + centreW, 0, right, top), 2, kTopRightTag},
        {&m_topLeft, CCRectMake(0, 0, left, top), 2, kTopLeftTag},
        {&m_bottomRight, CCRectMake(left + centreW, top + centreH, right, bottom), 2, kBottomRightTag},
        {&m_bottomLeft, CCRectMake(0, top + centreH, left, bottom), 2, kBottomLeftTag},
    };

    // A rotated frame is stored in the atlas turned a quarter turn. This transform translates by
    // (height + origin.x, origin.y) and rotates by pi/2, mapping a local part region into atlas
    // coordinates.
    CCAffineTransform t = CCAffineTransformMakeIdentity();
    if (rotated)
    {
        t = CCAffineTransformTranslate(t, rect.size.height + rect.origin.x, rect.origin.y);
        t = CCAffineTransformRotate(t, 1.57079633f);
    }
    for (Part& part : parts)
    {
        CCRect region = part.region;
        if (rotated)
        {
            // Only the moved origin is taken; the part keeps its upright size and the rotated flag
            // is passed to the sprite.
            CCRect moved = CCRectApplyAffineTransform(region, t);
            region.origin = moved.origin;
        }
        else
        {
            // An upright frame only needs the region's offset within the texture added.
            region.origin.x += rect.origin.x;
            region.origin.y += rect.origin.y;
        }
        *part.sprite = makePart(region, rotated);
        m_scale9Image->addChild(*part.sprite, part.z, part.tag);
    }

    // Content size is reset to the region size, which is why setCapInsets saves the caller's size
    // and restores it afterwards.
    setContentSize(rect.size);
    addChild(m_scale9Image);

    // The first build keeps the new parts' defaults; a later rebuild puts back the opacity and
    // colour read at the top.
    if (m_spritesGenerated)
    {
        setOpacity(opacity);
        setColor(color);
    }
    m_spritesGenerated = true;
    return true;
}

void CCScale9Sprite::setSpriteFrame(CCSpriteFrame* frame)
{
    if (!frame || !frame->getTexture())
    {
        return;
    }
    // A new batch node is made on the frame's texture. The insets go back to the default thirds,
    // and the four inset fields are zeroed directly, without a further rebuild.
    CCSpriteBatchNode* batchnode = CCSpriteBatchNode::createWithTexture(frame->getTexture(), kPartCapacity);
    updateWithBatchNode(batchnode, frame->getRect(), frame->isRotated(), CCRectZero);
    m_insetLeft = 0;
    m_insetTop = 0;
    m_insetRight = 0;
    m_insetBottom = 0;
}

void CCScale9Sprite::setPreferredSize(CCSize size)
{
    // The preferred size is the content size, with the value also remembered for getPreferredSize.
    setContentSize(size);
    m_preferredSize = size;
}

void CCScale9Sprite::setContentSize(const CCSize& size)
{
    CCNodeRGBA::setContentSize(size);
    // Layout is deferred to visit, so several size changes within a frame cost only one
    // updatePositions.
    m_positionsAreDirty = true;
}

void CCScale9Sprite::setCapInsets(CCRect capInsets)
{
    if (!m_scale9Image)
    {
        return;
    }
    CCSize contentSize = getContentSize();
    // The rebuild keeps the current batch node, region and rotation, and changes only the insets.
    updateWithBatchNode(m_scale9Image, m_spriteRect, m_spriteFrameRotated, capInsets);
    setContentSize(contentSize);
}

void CCScale9Sprite::setInsetLeft(float value)
{
    // Each inset setter rebuilds all nine parts, so setting all four insets rebuilds four times.
    m_insetLeft = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetTop(float value)
{
    m_insetTop = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetRight(float value)
{
    m_insetRight = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetBottom(float value)
{
    m_insetBottom = value;
    updateCapInset();
}

void CCScale9Sprite::updateCapInset()
{
    CCRect insets;
    // All four inset fields at zero select the default thirds. Example: a 90 x 60 region with left
    // 10, top 5, right 20 and bottom 15 gives the insets (10, 5, 60, 40).
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0)
    {
        insets = CCRectZero;
    }
    else if (m_spriteFrameRotated)
    {
        // For a rotated frame the origin is built from the bottom and left fields instead of the
        // left and top fields.
        insets = CCRectMake(m_insetBottom, m_insetLeft, m_spriteRect.size.width - m_insetRight - m_insetLeft,
                            m_spriteRect.size.height - m_insetTop - m_insetBottom);
    }
    else
    {
        insets = CCRectMake(m_insetLeft, m_insetTop, m_spriteRect.size.width - m_insetLeft - m_insetRight,
                            m_spriteRect.size.height - m_insetTop - m_insetBottom);
    }
    setCapInsets(insets);
}

void CCScale9Sprite::updatePositions()
{
    // Nothing is laid out until the corners and centre exist, for example after create() with no
    // texture.
    if (!(m_topLeft && m_topRight && m_bottomRight && m_bottomLeft && m_centre))
    {
        return;
    }
    CCSize size = getContentSize();
    // Example: 30 x 20 corners with a content size of 150 x 100 leave 90 x 60 to stretch; a 30 x
    // 20 centre then gets scale 3 on each axis.
    float sizableWidth = size.width - m_topLeft->getContentSize().width - m_topRight->getContentSize().width;
    float sizableHeight = size.height - m_topLeft->getContentSize().height - m_bottomRight->getContentSize().height;
    CCSize centreSize = m_centre->getContentSize();
    // A centre of no width or height cannot be stretched: it gets scale 0 and the far parts
    // still end at the content's edge.
    float horizontalScale = centreSize.width != 0 ? sizableWidth / centreSize.width : 0;
    float verticalScale = centreSize.height != 0 ? sizableHeight / centreSize.height : 0;
    // With a non-zero centre this equals the sizable length. Continuing the example, the far parts
    // start at x = 30 + 90 = 120 and y = 20 + 60 = 80, so they end at 150 and 100.
    float rescaledWidth = centreSize.width != 0 ? centreSize.width * horizontalScale : sizableWidth;
    float rescaledHeight = centreSize.height != 0 ? centreSize.height * verticalScale : sizableHeight;
    float leftWidth = m_bottomLeft->getContentSize().width;
    float bottomHeight = m_bottomLeft->getContentSize().height;

    m_centre->setScaleX(horizontalScale);
    m_centre->setScaleY(verticalScale);

    CCSprite* parts[] = {m_topLeft, m_top,        m_topRight, m_left,       m_centre,
                         m_right,   m_bottomLeft, m_bottom,   m_bottomRight};
    for (CCSprite* part : parts)
    {
        // A zero anchor makes every position below the lower-left corner of its part.
        if (part)
        {
            part->setAnchorPoint(CCPointZero);
        }
    }

    float farX = leftWidth + rescaledWidth;
    float farY = bottomHeight + rescaledHeight;
    m_bottomLeft->setPosition(CCPoint(0, 0));
    m_bottomRight->setPosition(CCPoint(farX, 0));
    m_topLeft->setPosition(CCPoint(0, farY));
    m_topRight->setPosition(CCPoint(farX, farY));
    // The edges are checked one by one, because the guard above covers only the corners and the
    // centre.
    if (m_left)
    {
        m_left->setPosition(CCPoint(0, bottomHeight));
        m_left->setScaleY(verticalScale);
    }
    if (m_right)
    {
        m_right->setPosition(CCPoint(farX, bottomHeight));
        m_right->setScaleY(verticalScale);
    }
    if (m_bottom)
    {
        m_bottom->setPosition(CCPoint(leftWidth, 0));
        m_bottom->setScaleX(horizontalScale);
    }
    if (m_top)
    {
        m_top->setPosition(CCPoint(leftWidth, farY));
        m_top->setScaleX(horizontalScale);
    }
    m_centre->setPosition(CCPoint(leftWidth, bottomHeight));
}

void CCScale9Sprite::visit()
{
    // The layout runs once per dirty state and before the children are drawn, so parts are never
    // drawn at stale positions.
    if (m_positionsAreDirty)
    {
        updatePositions();
        m_positionsAreDirty = false;
    }
    CCNodeRGBA::visit();
}

void CCScale9Sprite::setOpacity(unsigned char opacity)
{
    // Before any batch node exists the call is ignored, and the stored opacity stays as it was.
    if (!m_scale9Image)
    {
        return;
    }
    m_opacity = opacity;
    // Passes the value on to each part on the batch node that takes RGBA settings.
    forEachRGBAChild(m_scale9Image->getChildren(), [&](CCRGBAProtocol* part) { part->setOpacity(opacity); });
}

void CCScale9Sprite::setColor(const ccColor3B& color)
{
    if (!m_scale9Image)
    {
        return;
    }
    m_color = color;
    forEachRGBAChild(m_scale9Image->getChildren(), [&](CCRGBAProtocol* part) { part->setColor(color); });
}

void CCScale9Sprite::setOpacityModifyRGB(bool value)
{
    if (!m_scale9Image)
    {
        return;
    }
    m_opacityModifyRGB = value;
    forEachRGBAChild(m_scale9Image->getChildren(), [&](CCRGBAProtocol* part) { part->setOpacityModifyRGB(value); });
}

void CCScale9Sprite::updateDisplayedOpacity(unsigned char parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    // The parent's displayed opacity replaces this sprite's own stored opacity, which is pushed
    // down to the parts.
    setOpacity(parentOpacity);
}

void CCScale9Sprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    // As with opacity, the parent's colour overwrites m_color and is applied to every part.
    setColor(parentColor);
}

NS_CC_EXT_END
