/*
 * Keeps one texture atlas and a flat descendants list in step with a tree of sprites, so the whole
 * tree draws with one call. Sprites enter through addChild, appendChild or insertChild, which
 * first grow the atlas to hold the whole subtree. Each sprite then gets one quad and one list
 * entry, and its atlas index equals its slot in both. Adding only marks the order dirty: visit
 * calls sortAllChildren, which walks the tree in drawing order and swaps quads and list entries
 * into place. Removal drops the quads and moves later indices down, while the tile-map entry
 * points write only quads or only list entries.
 */
#include "sprite_nodes/CCSpriteBatchNode.h"

#include <algorithm>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "effects/CCGridDrawScope.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

// The atlas capacity after one growth: by a third, at most kMaxAtlasQuads.
unsigned int grownCapacity(unsigned int capacity)
{
    // Example: 29 grows to 30 * 4 / 3 = 40, then to 41 * 4 / 3 = 54, and 0 grows to 1. Once the
    // cap is reached the result is no larger than the input, which increaseAtlasCapacity and
    // reserveAtlasFor read as "can not grow".
    return std::min((capacity + 1) * 4 / 3, static_cast<unsigned int>(CCTextureAtlas::kMaxAtlasQuads));
}

CCSprite* spriteAt(CCArray* array, unsigned int index)
{
    // Reads the raw storage with no bounds check and no type check, so the index must be below the
    // array's count and the object there must be a sprite.
    return static_cast<CCSprite*>(array->data->arr[index]);
}

// The sprites of a subtree, the root included; false when any node of it is not a sprite.
bool countSprites(CCNode* node, unsigned int* count)
{
    // The dynamic_cast makes the first node that is not a sprite end the walk. The count may
    // already have been raised by then, so callers use it only when true is returned. Example: a
    // sprite with two sprite children counts 3.
    if (!dynamic_cast<CCSprite*>(node))
    {
        return false;
    }
    ++*count;
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(node->getChildren(), pObject)
    {
        if (!countSprites(static_cast<CCNode*>(pObject), count))
        {
            return false;
        }
    }
    return true;
}

// Follows the first or the last child down to a leaf; a child that is not a sprite (only an
// unbatched sprite can have one) ends the walk.
CCSprite* outermostDescendant(CCSprite* sprite, bool last)
{
    // The two callers below read the atlas index of the sprite this reaches as the subtree's
    // highest (last) or lowest (first) index.
    for (;;)
    {
        CCArray* children = sprite->getChildren();
        if (!children || children->count() == 0)
        {
            return sprite;
        }
        CCSprite* next = dynamic_cast<CCSprite*>(last ? children->lastObject() : children->objectAtIndex(0));
        if (!next)
        {
            return sprite;
        }
        sprite = next;
    }
}

CCArray* newArrayWithCapacity(unsigned int capacity)
{
    // The caller owns the reference made by new and releases it later, as initWithTexture does
    // when it replaces an array.
    CCArray* array = new CCArray();
    array->initWithCapacity(capacity);
    return array;
}

}

CCSpriteBatchNode::CCSpriteBatchNode()
    : m_pobTextureAtlas(nullptr)
    , m_blendFunc{CC_BLEND_SRC, CC_BLEND_DST}
    , m_pobDescendants(nullptr)
{
}

CCSpriteBatchNode::~CCSpriteBatchNode()
{
    // A sprite kept alive elsewhere must not reach this atlas later.
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(m_pobDescendants, pObject)
    {
        static_cast<CCSprite*>(pObject)->setBatchNode(nullptr);
    }
    // The atlas and the list are released only after every descendant has been detached.
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    CC_SAFE_RELEASE(m_pobDescendants);
}

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    CCSpriteBatchNode* batchNode = new CCSpriteBatchNode();
    // On failure the node is deleted outright rather than autoreleased. initWithTexture has
    // already released any atlas it made.
    if (!batchNode->initWithTexture(tex, capacity))
    {
        delete batchNode;
        return nullptr;
    }
    batchNode->autorelease();
    return batchNode;
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* fileImage, unsigned int capacity)
{
    // A null texture from the cache reaches initWithTexture, which logs and fails, so create then
    // answers null.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(fileImage);
    return createWithTexture(texture, capacity);
}

bool CCSpriteBatchNode::init()
{
    // An empty texture keeps the node usable, and capacity 0 becomes kDefaultSpriteBatchCapacity.
    CCTexture2D* texture = new CCTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool CCSpriteBatchNode::initWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    if (!tex)
    {
        CCLog("CCSpriteBatchNode: no texture");
        return false;
    }
    // Reset to the defaults before updateBlendFunc, which only ever switches to the
    // non-premultiplied pair. Without this reset a second init would keep the pair chosen for an
    // earlier texture.
    m_blendFunc.src = CC_BLEND_SRC;
    m_blendFunc.dst = CC_BLEND_DST;
    if (capacity == 0)
    {
        capacity = kDefaultSpriteBatchCapacity;
    }
    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (!atlas->initWithTexture(tex, capacity))
    {
        CCLog("CCSpriteBatchNode: can not make an atlas of %u quads", capacity);
        atlas->release();
        return false;
    }
    // Any earlier atlas, children array and descendants list are released and replaced, so all
    // three start empty with room for capacity entries; with capacity 0 that is 29.
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = atlas;
    updateBlendFunc();

    CC_SAFE_RELEASE(m_pChildren);
    m_pChildren = newArrayWithCapacity(capacity);
    CC_SAFE_RELEASE(m_pobDescendants);
    m_pobDescendants = newArrayWithCapacity(capacity);

    // Every quad is drawn with the position-texture-color program, which is set here once.
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

bool CCSpriteBatchNode::isReady(const char* call) const
{
    // initWithTexture sets both members together, so a node made by the constructor alone has
    // neither.
    if (m_pobTextureAtlas && m_pobDescendants)
    {
        return true;
    }
    // A null call name keeps the check silent, for paths such as draw that run every frame.
    if (call)
    {
        CCLog("CCSpriteBatchNode::%s: the batch node was never initialised", call);
    }
    return false;
}

void CCSpriteBatchNode::setTextureAtlas(CCTextureAtlas* textureAtlas)
{
    // Setting the atlas already held does nothing, so it cannot be refused by the check below.
    if (textureAtlas == m_pobTextureAtlas)
    {
        return;
    }
    // Its sprites keep the atlas and their places in it.
    if (m_pobDescendants && m_pobDescendants->count() > 0)
    {
        CCLog("CCSpriteBatchNode::setTextureAtlas: refused while the batch holds %u sprites", m_pobDescendants->count());
        return;
    }
    ccReplaceRetained(m_pobTextureAtlas, textureAtlas);
}

CCTexture2D* CCSpriteBatchNode::getTexture()
{
    return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
}

void CCSpriteBatchNode::setTexture(CCTexture2D* texture)
{
    if (!m_pobTextureAtlas)
    {
        return;
    }
    // The blend pair follows the new texture only toward the non-premultiplied pair; see
    // updateBlendFunc.
    m_pobTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

void CCSpriteBatchNode::updateBlendFunc()
{
    CCTexture2D* texture = getTexture();
    // A texture with premultiplied alpha keeps whatever pair is set, because nothing here restores
    // CC_BLEND_SRC and CC_BLEND_DST.
    if (texture && !texture->hasPremultipliedAlpha())
    {
        m_blendFunc.src = GL_SRC_ALPHA;
        m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

// Children

void CCSpriteBatchNode::addChild(CCNode* child)
{
    CCNode::addChild(child);
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder)
{
    CCNode::addChild(child, zOrder);
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder, int tag)
{
    // Only sprites can hold a quad, so anything else is refused before the tree changes.
    CCSprite* sprite = dynamic_cast<CCSprite*>(child);
    if (!sprite)
    {
        CCLog("CCSpriteBatchNode: children must be sprites");
        return;
    }
    // Room is made before CCNode::addChild, so a refused subtree is never attached to the tree.
    if (!makeRoomFor(sprite))
    {
        return;
    }
    CCNode::addChild(child, zOrder, tag);
    // The quads are appended only if CCNode::addChild actually made this node the parent.
    // appendChild checks for room again, and the subtree already fits.
    if (child->getParent() == this)
    {
        appendChild(sprite);
    }
}

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup)
{
    // Only a direct child is removed here. A null child, or a node whose children array was never
    // made, does nothing.
    if (!child || !m_pChildren || child->getParent() != this)
    {
        return;
    }
    // Where no sprite holds sprites, the children stand in atlas order.
    CCSprite* sprite = static_cast<CCSprite*>(child);
    // Every child is a sprite, since addChild and addSpriteWithoutQuad only add sprites. Its atlas
    // index serves as the search hint into the children.
    const unsigned int likelyIndex = sprite->getAtlasIndex();
    // A child not found near the hint is left alone, quads and all.
    if (ccArrayGetIndexOfObjectNear(m_pChildren->data, child, likelyIndex) == CC_INVALID_INDEX)
    {
        return;
    }
    // The quads go first, while the sprite still has its atlas index and its children. The node is
    // then removed using the same hint.
    removeSpriteFromAtlas(sprite);
    removeChildNear(child, likelyIndex, cleanup);
}

void CCSpriteBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup)
{
    // An index past the children logs and changes nothing. Otherwise removeChild does the work,
    // atlas included.
    if (!m_pChildren || index >= m_pChildren->count())
    {
        CCLog("CCSpriteBatchNode::removeChildAtIndex: no child at index %u", index);
        return;
    }
    removeChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(index)), doCleanup);
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool doCleanup)
{
    CCObject* pObject = nullptr;
    // Every descendant is unbatched first, so sprites kept alive elsewhere stop pointing at this
    // atlas.
    CCARRAY_FOREACH(m_pobDescendants, pObject)
    {
        static_cast<CCSprite*>(pObject)->setBatchNode(nullptr);
    }
    CCNode::removeAllChildrenWithCleanup(doCleanup);
    // Only an initialised node has the list and the atlas to clear, and both are emptied after the
    // nodes are gone.
    if (isReady(nullptr))
    {
        m_pobDescendants->removeAllObjects();
        m_pobTextureAtlas->removeAllQuads();
    }
}

void CCSpriteBatchNode::reorderChild(CCNode* child, int zOrder)
{
    if (!child)
    {
        CCLog("CCSpriteBatchNode: can not reorder a null child");
        return;
    }
    // An unchanged z returns early, before CCNode::reorderChild is reached.
    if (zOrder == child->getZOrder())
    {
        return;
    }
    CCNode::reorderChild(child, zOrder);
}

void CCSpriteBatchNode::reorderBatch(bool reorder)
{
    m_bReorderChildDirty = reorder;
}

// Atlas order

void CCSpriteBatchNode::sortAllChildren()
{
    // Nothing has moved since the last sort, so the atlas order is still current.
    if (!m_bReorderChildDirty)
    {
        return;
    }
    CCNode::sortAllChildren();
    if (!m_pChildren || m_pChildren->count() == 0)
    {
        return;
    }
    CCObject* pObject = nullptr;
    // Each child sorts its own children first, so the walk below sees every level in z order.
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        static_cast<CCNode*>(pObject)->sortAllChildren();
    }
    // The running index starts at 0, and each sprite visited in drawing order takes the next slot,
    // with its quad swapped into place. Example: children A (z -1) and B (z 2), where B has one
    // child C (z 0), give A 0, B 1 and C 2.
    unsigned int index = 0;
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        updateAtlasIndex(static_cast<CCSprite*>(pObject), &index);
    }
}

void CCSpriteBatchNode::placeAt(CCSprite* sprite, unsigned int* curIndex)
{
    const unsigned int oldIndex = sprite->getAtlasIndex();
    sprite->setAtlasIndex(*curIndex);
    sprite->setOrderOfArrival(0);
    // Example: a sprite at 5 placed at running index 2 takes index 2. swap then gives the sprite
    // that held 2 the index 5 and exchanges both list entries and both quads. The running index
    // becomes 3.
    if (oldIndex != *curIndex)
    {
        swap(oldIndex, *curIndex);
    }
    ++*curIndex;
}

void CCSpriteBatchNode::updateAtlasIndex(CCSprite* sprite, unsigned int* curIndex)
{
    CCArray* children = sprite->getChildren();
    // A leaf takes the next slot directly.
    if (!children || children->count() == 0)
    {
        placeAt(sprite, curIndex);
        return;
    }
    // Example: children with z -2, -1 and 3 are placed in the order -2 subtree, -1 subtree, the
    // sprite, then the 3 subtree.
    bool placed = false;
    // Children are sorted by z, so a first child at z >= 0 means no child draws before the sprite.
    if (spriteAt(children, 0)->getZOrder() >= 0)
    {
        placeAt(sprite, curIndex);
        placed = true;
    }
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(children, pObject)
    {
        CCSprite* child = static_cast<CCSprite*>(pObject);
        // The sprite takes its slot just before the first child with z >= 0, after the subtrees of
        // all negative ones.
        if (!placed && child->getZOrder() >= 0)
        {
            placeAt(sprite, curIndex);
            placed = true;
        }
        updateAtlasIndex(child, curIndex);
    }
    // Every child was negative, so the sprite comes after all of them.
    if (!placed)
    {
        placeAt(sprite, curIndex);
    }
}

void CCSpriteBatchNode::swap(unsigned int oldIndex, unsigned int newIndex)
{
    if (!isReady("swap"))
    {
        return;
    }
    // Both indices must lie within the list and within the quads, so the smaller of the two counts
    // bounds them.
    const unsigned int count = std::min(m_pobDescendants->count(), m_pobTextureAtlas->getTotalQuads());
    if (oldIndex >= count || newIndex >= count)
    {
        CCLog("CCSpriteBatchNode: can not exchange atlas positions %u and %u of %u", oldIndex, newIndex, count);
        return;
    }
    CCObject** descendants = m_pobDescendants->data->arr;
    ccV3F_C4B_T2F_Quad* quads = m_pobTextureAtlas->getQuads();
    // Only the sprite now at newIndex is renumbered, because the caller has already given the
    // other sprite its new index. The list entries and the quads are then exchanged together, so
    // each slot and its index stay in step.
    spriteAt(m_pobDescendants, newIndex)->setAtlasIndex(oldIndex);
    std::swap(descendants[oldIndex], descendants[newIndex]);
    std::swap(quads[oldIndex], quads[newIndex]);
}

unsigned int CCSpriteBatchNode::rebuildIndexInOrder(CCNode* parent, unsigned int index)
{
    CCArray* children = parent->getChildren();
    CCObject* pObject = nullptr;
    // Nodes that are not sprites hold no quad, nor do their subtrees.
    CCARRAY_FOREACH(children, pObject)
    {
        CCSprite* child = dynamic_cast<CCSprite*>(pObject);
        // The subtrees of children with negative z take the indices before the parent.
        if (child && child->getZOrder() < 0)
        {
            index = rebuildIndexInOrder(child, index);
        }
    }
    // The batch node itself takes no index, and its children are numbered from the index given.
    // Example from 0: sprite A (z 0) with children B (z -1) and C (z 1) gives B 0, A 1 and C 2,
    // and returns 3. Only the indices change; quads and the list are not moved.
    if (CCSprite* sprite = parent != this ? dynamic_cast<CCSprite*>(parent) : nullptr)
    {
        sprite->setAtlasIndex(index);
        ++index;
    }
    CCARRAY_FOREACH(children, pObject)
    {
        CCSprite* child = dynamic_cast<CCSprite*>(pObject);
        if (child && child->getZOrder() >= 0)
        {
            index = rebuildIndexInOrder(child, index);
        }
    }
    return index;
}

unsigned int CCSpriteBatchNode::highestAtlasIndexInChild(CCSprite* sprite)
{
    // Reads the atlas index of the leaf reached by following last children;
    // lowestAtlasIndexInChild does the same through first children.
    return outermostDescendant(sprite, true)->getAtlasIndex();
}

unsigned int CCSpriteBatchNode::lowestAtlasIndexInChild(CCSprite* sprite)
{
    return outermostDescendant(sprite, false)->getAtlasIndex();
}

unsigned int CCSpriteBatchNode::atlasIndexForChild(CCSprite* sprite, int z)
{
    CCNode* parent = sprite->getParent();
    CCArray* siblings = parent ? parent->getChildren() : nullptr;
    // A sprite not found among its siblings gets CC_INVALID_INDEX. previous then stays null, so it
    // falls into the same branches as a first child.
    const unsigned int childIndex = siblings ? siblings->indexOfObject(sprite) : CC_INVALID_INDEX;
    const bool ignoreParent = parent == this;
    CCSprite* previous = nullptr;
    if (childIndex > 0 && childIndex != CC_INVALID_INDEX)
    {
        previous = dynamic_cast<CCSprite*>(siblings->objectAtIndex(childIndex - 1));
    }

    if (ignoreParent)
    {
        // A direct child that is first, or that follows a node that is not a sprite, starts at 0.
        // Otherwise it goes just past the previous sibling's subtree.
        return childIndex == 0 || !previous ? 0 : highestAtlasIndexInChild(previous) + 1;
    }
    CCSprite* parentSprite = dynamic_cast<CCSprite*>(parent);
    if (!parentSprite)
    {
        CCLog("CCSpriteBatchNode::atlasIndexForChild: the sprite is not in a batch tree");
        return 0;
    }
    if (childIndex == 0 || !previous)
    {
        // A first child of a sprite with negative z takes the parent's own index, which pushes the
        // parent up; otherwise it goes right after the parent. Example: a parent at 4 gives 4 for
        // z -1 and 5 for z 1.
        return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    }
    // When the previous sibling is on the same side of the parent, the sprite goes right after
    // that sibling's subtree.
    if ((previous->getZOrder() < 0) == (z < 0))
    {
        return highestAtlasIndexInChild(previous) + 1;
    }
    // The sides differ, so the sprite goes right after the parent. Example: parent at 4, previous
    // sibling at z -1 and this sprite at z 2 give 5.
    return parentSprite->getAtlasIndex() + 1;
}

// Atlas bookkeeping

bool CCSpriteBatchNode::increaseAtlasCapacity()
{
    if (!isReady("increaseAtlasCapacity"))
    {
        return false;
    }
    const unsigned int capacity = m_pobTextureAtlas->getCapacity();
    const unsigned int quantity = grownCapacity(capacity);
    // No growth at the cap, or a failed resize, leaves the capacity as it was and answers false.
    if (quantity <= capacity || !m_pobTextureAtlas->resizeCapacity(quantity))
    {
        CCLog("CCSpriteBatchNode: can not grow the atlas beyond %u quads", capacity);
        return false;
    }
    return true;
}

bool CCSpriteBatchNode::reserveAtlasFor(unsigned int quads)
{
    const unsigned int capacity = m_pobTextureAtlas->getCapacity();
    unsigned int reached = capacity;
    // Replays the growth steps without resizing, so one resize lands where step-by-step growth
    // would. Example: capacity 29 and 50 quads give 40, then 54, and the atlas is resized once to
    // 54.
    while (reached < quads && grownCapacity(reached) > reached)
    {
        reached = grownCapacity(reached);
    }
    // When no growth is needed the answer is true with no resize. The loop also stops at
    // kMaxAtlasQuads, so true can come with a capacity below quads.
    return reached == capacity || m_pobTextureAtlas->resizeCapacity(reached);
}

bool CCSpriteBatchNode::makeRoomFor(CCSprite* sprite)
{
    if (!isReady("addChild"))
    {
        return false;
    }
    unsigned int needed = 0;
    // needed counts the whole subtree, since each sprite in it takes its own quad.
    if (!countSprites(sprite, &needed))
    {
        CCLog("CCSpriteBatchNode: every node below a batched sprite must be a sprite");
        return false;
    }
    // Grows one step at a time until everything fits. Example: 38 quads in 40 with 5 needed gives
    // 43 > 40, so the atlas grows to 54 and the loop ends.
    while (m_pobTextureAtlas->getTotalQuads() + needed > m_pobTextureAtlas->getCapacity())
    {
        if (!increaseAtlasCapacity())
        {
            return false;
        }
    }
    return true;
}

bool CCSpriteBatchNode::appendChild(CCSprite* sprite)
{
    if (!sprite || !makeRoomFor(sprite))
    {
        return false;
    }
    appendSubtree(sprite);
    return true;
}

void CCSpriteBatchNode::appendSubtree(CCSprite* sprite)
{
    // Marks the order dirty because quads are appended in pre-order, each parent before all its
    // children. The next sortAllChildren moves children with negative z before their parent.
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    m_pobDescendants->addObject(sprite);
    // The sprite's index is its new last slot in the list, and its quad goes into the same slot,
    // keeping the list and the atlas in step.
    const unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);

    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(sprite->getChildren(), pObject)
    {
        // Children are cast unchecked because makeRoomFor has already shown that every node of the
        // subtree is a sprite.
        appendSubtree(static_cast<CCSprite*>(pObject));
    }
}

bool CCSpriteBatchNode::insertChild(CCSprite* sprite, unsigned int index)
{
    if (!sprite || !isReady("insertChild"))
    {
        return false;
    }
    // An index equal to the count is allowed and means the end.
    if (index > m_pobDescendants->count() || index > m_pobTextureAtlas->getTotalQuads())
    {
        CCLog("CCSpriteBatchNode::insertChild: index %u past the end (%u)", index, m_pobDescendants->count());
        return false;
    }
    if (!makeRoomFor(sprite))
    {
        return false;
    }
    insertSubtree(sprite, index);
    return true;
}

void CCSpriteBatchNode::insertSubtree(CCSprite* sprite, unsigned int index)
{
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);

    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);
    m_pobDescendants->insertObject(sprite, index);
    const unsigned int count = m_pobDescendants->count();
    // The quad and the list entry went to the same slot, so every sprite after it moved one slot
    // up and its index is raised by one.
    for (unsigned int i = index + 1; i < count; ++i)
    {
        CCSprite* later = spriteAt(m_pobDescendants, i);
        later->setAtlasIndex(later->getAtlasIndex() + 1);
    }

    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(sprite->getChildren(), pObject)
    {
        CCSprite* child = static_cast<CCSprite*>(pObject);
        // Each child gets the slot its z and its siblings call for, clamped to the list's end.
        // Children go in one at a time, so each sees its earlier siblings already placed.
        insertSubtree(child, std::min(atlasIndexForChild(child, child->getZOrder()), m_pobDescendants->count()));
    }
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite)
{
    if (!sprite || !isReady("removeSpriteFromAtlas"))
    {
        return;
    }
    // The descendants are listed in atlas order.
    const unsigned int atlasIndex = sprite->getAtlasIndex();
    // The quad leaves the atlas at the sprite's index, and the sprite is unbatched.
    m_pobTextureAtlas->removeQuadAtIndex(atlasIndex);
    sprite->setBatchNode(nullptr);

    // The atlas index is the search hint into the list.
    const unsigned int index = ccArrayGetIndexOfObjectNear(m_pobDescendants->data, sprite, atlasIndex);
    if (index != CC_INVALID_INDEX)
    {
        // The sprite's parent still holds it.
        m_pobDescendants->removeObjectAtIndex(index);
        const unsigned int count = m_pobDescendants->count();
        // Each later sprite moved one slot down, so its index drops by one.
        for (unsigned int i = index; i < count; ++i)
        {
            CCSprite* later = spriteAt(m_pobDescendants, i);
            later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }

    CCObject* pObject = nullptr;
    // Children are removed after the shift, so each one's index already points at its current
    // slot. Example: for a sprite at 3 with one child at 4, the sprite's quad goes, the child
    // becomes 3, and it is then removed from 3.
    CCARRAY_FOREACH(sprite->getChildren(), pObject)
    {
        if (CCSprite* child = dynamic_cast<CCSprite*>(pObject))
        {
            removeSpriteFromAtlas(child);
        }
    }
}

CCSpriteBatchNode* CCSpriteBatchNode::insertQuadFromSprite(CCSprite* sprite, unsigned int index)
{
    if (!sprite)
    {
        CCLog("CCSpriteBatchNode::insertQuadFromSprite: no sprite");
        // Every outcome answers this, success or not, so calls can be chained.
        return this;
    }
    if (!isReady("insertQuadFromSprite"))
    {
        return this;
    }
    // Grows until the index is inside the capacity and a free quad remains.
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads())
    {
        if (!increaseAtlasCapacity())
        {
            return this;
        }
    }
    // Only the atlas gains a quad. The sprite joins neither the children nor the descendants, and
    // no other sprite's index is shifted.
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);

    sprite->setDirty(true);
    sprite->updateTransform();
    return this;
}

CCSpriteBatchNode* CCSpriteBatchNode::addSpriteWithoutQuad(CCSprite* child, unsigned int z, int aTag)
{
    if (!child)
    {
        CCLog("CCSpriteBatchNode::addSpriteWithoutQuad: no sprite");
        return this;
    }
    if (!isReady("addSpriteWithoutQuad"))
    {
        return this;
    }
    // The sprite holds index z, although no quad is inserted for it here.
    child->setAtlasIndex(z);
    // Before the first descendant at or after z: the descendants stay in ascending
    // atlas-index order, which removal and insertion rely on.
    const unsigned int count = m_pobDescendants->count();
    unsigned int position = 0;
    // A linear scan finds the first entry whose index is at least z. Example: indices 1, 3 and 7
    // with z 5 give position 2.
    while (position < count && spriteAt(m_pobDescendants, position)->getAtlasIndex() < z)
    {
        ++position;
    }
    m_pobDescendants->insertObject(child, position);
    // Calls CCNode::addChild directly, bypassing this class's addChild so no quad is appended; z
    // also serves as the z order.
    CCNode::addChild(child, static_cast<int>(z), aTag);
    // The tile map keeps its own order: no lazy sort may move these.
    reorderBatch(false);
    return this;
}

// Drawing

void CCSpriteBatchNode::visit()
{
    // An invisible batch skips sorting and drawing for every descendant.
    if (!m_bVisible)
    {
        return;
    }
    kmGLPushMatrix();
    {
        // The grid scope lives inside the braces, so it ends before the matrix is popped.
        CCGridDrawScope grid(this);
        // Sorting comes first so the quads are in drawing order when they are drawn.
        sortAllChildren();
        transform();
        draw();
    }
    kmGLPopMatrix();
    setOrderOfArrival(0);
}

void CCSpriteBatchNode::draw()
{
    // Drawn every frame: an uninitialised node draws nothing, quietly.
    if (!isReady(nullptr) || m_pobTextureAtlas->getTotalQuads() == 0 || !m_pShaderProgram)
    {
        return;
    }
    // The GL state, the program and the built-in uniforms are set before the transforms are
    // updated and the quads drawn.
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    CCObject* pObject = nullptr;
    // Only the direct children are called here, not every descendant, and each updates its
    // transform before the draw.
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        static_cast<CCNode*>(pObject)->updateTransform();
    }
    // The blend pair is applied right before the single drawQuads call that draws every quad.
    ccGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

NS_CC_END
