/*
 * Batches particle systems that share one texture into a single texture atlas, where each child
 * owns a contiguous quad range that starts at the sum of the particles of the children before it.
 * addChild checks the child and puts it in the child array by z-order, then insertChild opens room
 * in the atlas, and updateAllAtlasIndexes recomputes every start from that array. removeChild and
 * reorderChild delete or move a range and then recompute the starts the same way. The child array
 * order and the atlas layout must always agree, because each recomputation reads only the array.
 */
#include "particle_nodes/CCParticleBatchNode.h"

#include "cocoa/CCArray.h"
#include "effects/CCGridDrawScope.h"
#include "kazmath/GL/matrix.h"
#include "particle_nodes/CCParticleSystem.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/CCAutoreleaseCreate.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

// This blend assumes premultiplied alpha. setTexture switches it to GL_SRC_ALPHA only while it is
// still this default.
const ccBlendFunc kDefaultBlend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

}

CCParticleBatchNode::CCParticleBatchNode()
    : m_pTextureAtlas(nullptr)
    , m_tBlendFunc(kDefaultBlend)
{
}

CCParticleBatchNode::~CCParticleBatchNode()
{
    // A child kept alive elsewhere must not reach this atlas later.
    if (m_pChildren)
    {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            CCParticleSystem* system = static_cast<CCParticleSystem*>(pObject);
            system->setParent(nullptr);
            system->setBatchNode(nullptr);
        }
    }
    // The atlas is released only after every child has been detached from it.
    CC_SAFE_RELEASE(m_pTextureAtlas);
}

CCParticleBatchNode* CCParticleBatchNode::createWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    return createAutoreleased(new CCParticleBatchNode(),
                              [&](CCParticleBatchNode* batch) { return batch->initWithTexture(tex, capacity); });
}

CCParticleBatchNode* CCParticleBatchNode::create(const char* fileImage, unsigned int capacity)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(fileImage);
    if (!texture)
    {
        CCLog("CCParticleBatchNode: no texture from %s", fileImage ? fileImage : "(null)");
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

bool CCParticleBatchNode::initWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    // If the atlas fails, the node keeps its earlier atlas and children. On success, the new atlas
    // and an empty child array replace any earlier ones, and the blend and shader go back to their
    // defaults.
    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (!atlas->initWithTexture(tex, capacity))
    {
        atlas->release();
        CCLog("CCParticleBatchNode: can not make an atlas of %u quads", capacity);
        return false;
    }
    CC_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;

    CC_SAFE_RELEASE(m_pChildren);
    m_pChildren = new CCArray();
    m_pChildren->initWithCapacity(capacity);

    m_tBlendFunc = kDefaultBlend;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

CCParticleSystem* CCParticleBatchNode::childAt(unsigned int index)
{
    return static_cast<CCParticleSystem*>(m_pChildren->objectAtIndex(index));
}

// Children

void CCParticleBatchNode::addChild(CCNode* child)
{
    if (!child)
    {
        CCLog("CCParticleBatchNode: can not add a null child");
        return;
    }
    addChild(child, child->getZOrder(), child->getTag());
}

void CCParticleBatchNode::addChild(CCNode* child, int zOrder)
{
    if (!child)
    {
        CCLog("CCParticleBatchNode: can not add a null child");
        return;
    }
    addChild(child, zOrder, child->getTag());
}

unsigned int CCParticleBatchNode::insertPositionFor(int z)
{
    // This is a linear scan, so equal z-orders land after the existing ones. For children with z
    // 0, 2, 2, 5 and z = 2, it returns 3.
    const unsigned int count = m_pChildren->count();
    for (unsigned int i = 0; i < count; ++i)
    {
        if (childAt(i)->getZOrder() > z)
        {
            return i;
        }
    }
    return count;
}

void CCParticleBatchNode::addChild(CCNode* child, int zOrder, int tag)
{
    CCParticleSystem* system = dynamic_cast<CCParticleSystem*>(child);
    if (!system)
    {
        CCLog("CCParticleBatchNode: children must be particle systems");
        return;
    }
    if (system->getParent())
    {
        CCLog("CCParticleBatchNode: the particle system already has a parent");
        return;
    }
    // The sum is taken in 64 bits so that two large unsigned counts cannot wrap below
    // kMaxAtlasQuads.
    const unsigned long long needed =
        static_cast<unsigned long long>(m_pTextureAtlas->getTotalQuads()) + system->getTotalParticles();
    if (needed > CCTextureAtlas::kMaxAtlasQuads)
    {
        CCLog("CCParticleBatchNode: refused a system of %u particles: the atlas holds at most %u quads",
              system->getTotalParticles(), CCTextureAtlas::kMaxAtlasQuads);
        return;
    }
    // The first child decides the batch's blend function; later children inherit it.
    if (m_pChildren->count() == 0)
    {
        m_tBlendFunc = system->getBlendFunc();
    }
    // The position is computed before the base call, because the base call appends the child at
    // the end of the array.
    const unsigned int position = insertPositionFor(zOrder);
    CCNode::addChild(child, zOrder, tag);
    // The base call may refuse the child; in that case neither the array nor the atlas is touched.
    if (child->getParent() != this)
    {
        return;
    }
    // The node appended it; the children stay sorted by z-order, without a lazy sort.
    child->retain();
    m_pChildren->removeObjectAtIndex(m_pChildren->count() - 1);
    m_pChildren->insertObject(child, position);
    child->release();
    m_bReorderChildDirty = false;

    // The new range starts where the previous child's range ends. For example, with A at 0 holding
    // 100 particles and B at 100 holding 50, a system at position 2 starts at 150.
    const unsigned int start =
        position == 0 ? 0 : childAt(position - 1)->getAtlasIndex() + childAt(position - 1)->getTotalParticles();
    insertChild(system, start);
    system->setBatchNode(this);
}

bool CCParticleBatchNode::insertChild(CCParticleSystem* system, unsigned int index)
{
    if (!system)
    {
        CCLog("CCParticleBatchNode::insertChild: no system");
        return false;
    }
    const unsigned int quads = m_pTextureAtlas->getTotalQuads();
    if (index > quads)
    {
        CCLog("CCParticleBatchNode::insertChild: index %u past the %u quads in use", index, quads);
        return false;
    }
    const unsigned int amount = system->getTotalParticles();
    // The capacity grows to exactly quads + amount. For example, with 150 quads in use, a capacity
    // of 200 and 80 new particles, the capacity becomes 230 and slots 150 to 229 are filled with
    // empty quads.
    if (quads + amount > m_pTextureAtlas->getCapacity())
    {
        const unsigned int capacity = quads + amount;
        if (!m_pTextureAtlas->resizeCapacity(capacity))
        {
            CCLog("CCParticleBatchNode::insertChild: the atlas can not grow to %u quads", capacity);
            return false;
        }
        m_pTextureAtlas->fillWithEmptyQuadsFromIndex(capacity - amount, amount);
    }
    system->setAtlasIndex(index);
    // Inserting before the end moves the later quads up by amount, which leaves a gap for the new
    // range.
    if (index < quads)
    {
        m_pTextureAtlas->moveQuadsFromIndex(index, index + amount);
    }
    m_pTextureAtlas->increaseTotalQuadsWith(amount);
    // This recomputation overwrites the index set above using child order, so the system must
    // already sit in the child array at the matching position.
    updateAllAtlasIndexes();
    return true;
}

void CCParticleBatchNode::updateAllAtlasIndexes()
{
    // Children holding 100, 50 and 30 particles get starts 0, 100 and 150.
    unsigned int index = 0;
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        CCParticleSystem* system = static_cast<CCParticleSystem*>(pObject);
        system->setAtlasIndex(index);
        index += system->getTotalParticles();
    }
}

void CCParticleBatchNode::removeChild(CCNode* child, bool cleanup)
{
    // Anything not held by this batch is ignored without a log line.
    if (!child || child->getParent() != this || !m_pChildren->containsObject(child))
    {
        return;
    }
    CCParticleSystem* system = static_cast<CCParticleSystem*>(child);
    // The child stays alive until the step ends, even when the batch held its last reference.
    system->retain();
    CCNode::removeChild(child, cleanup);
    const unsigned int amount = system->getTotalParticles();
    // The atlas index is still the old one here, because the starts are recomputed only at the
    // end.
    m_pTextureAtlas->removeQuadsAtIndex(system->getAtlasIndex(), amount);
    // The slots that the removal freed at the tail are reset to empty quads.
    m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getTotalQuads(), amount);
    system->setBatchNode(nullptr);
    updateAllAtlasIndexes();
    system->release();
}

void CCParticleBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup)
{
    // An out-of-range index is logged and ignored.
    if (index >= m_pChildren->count())
    {
        CCLog("CCParticleBatchNode::removeChildAtIndex: no child at index %u of %u", index, m_pChildren->count());
        return;
    }
    removeChild(childAt(index), doCleanup);
}

void CCParticleBatchNode::removeAllChildrenWithCleanup(bool doCleanup)
{
    // Kept alive until each has left the atlas.
    CCArray* children = CCArray::createWithArray(m_pChildren);
    // Each child is detached from the batch only after the base call has removed it; the atlas is
    // cleared last.
    CCNode::removeAllChildrenWithCleanup(doCleanup);
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(children, pObject)
    {
        static_cast<CCParticleSystem*>(pObject)->setBatchNode(nullptr);
    }
    m_pTextureAtlas->removeAllQuads();
}

void CCParticleBatchNode::reorderChild(CCNode* child, int zOrder)
{
    if (!child || child->getParent() != this || !m_pChildren->containsObject(child))
    {
        return;
    }
    // An unchanged z-order does nothing, not even a move of quads.
    if (zOrder == child->getZOrder())
    {
        return;
    }
    CCParticleSystem* system = static_cast<CCParticleSystem*>(child);
    system->retain();
    const unsigned int count = m_pChildren->count();
    if (count > 1)
    {
        unsigned int oldIndex = 0;
        unsigned int newIndex = count;
        bool newFound = false;
        // A single pass finds the child's current slot and the first child whose z-order is above
        // the new one. If no child has a higher z-order, the new slot is the end of the array.
        for (unsigned int i = 0; i < count; ++i)
        {
            CCParticleSystem* other = childAt(i);
            if (other == system)
            {
                oldIndex = i;
            }
            if (!newFound && other->getZOrder() > zOrder)
            {
                newIndex = i;
                newFound = true;
            }
        }
        // Removing the child first shifts the later children down by one. For example, with A z0,
        // B z1 and C z3, moving A to z2 finds C at 2, which becomes 1, giving the order B, A, C.
        if (oldIndex < newIndex)
        {
            --newIndex;
        }
        if (oldIndex != newIndex)
        {
            m_pChildren->removeObjectAtIndex(oldIndex);
            m_pChildren->insertObject(system, newIndex);
            // The old start must be read before the recomputation replaces it, since the quads are
            // moved from there.
            const unsigned int oldAtlasIndex = system->getAtlasIndex();
            updateAllAtlasIndexes();
            m_pTextureAtlas->moveQuadsFromIndex(oldAtlasIndex, system->getTotalParticles(), system->getAtlasIndex());
            system->updateWithNoTime();
        }
    }
    // The z-order is set directly, so the base class does no reorder of its own. With a single
    // child, only the z-order changes.
    system->_setZOrder(zOrder);
    system->release();
}

void CCParticleBatchNode::disableParticle(unsigned int particleIndex)
{
    if (particleIndex >= m_pTextureAtlas->getTotalQuads())
    {
        CCLog("CCParticleBatchNode::disableParticle: index %u past the %u quads in use", particleIndex,
              m_pTextureAtlas->getTotalQuads());
        return;
    }
    // Only the x and y of the four corners are zeroed, which collapses the quad to a point at the
    // origin; z, colours and texture coordinates are kept.
    ccV3F_C4B_T2F_Quad& quad = m_pTextureAtlas->getQuads()[particleIndex];
    quad.tl.vertices.x = quad.tl.vertices.y = 0;
    quad.bl.vertices.x = quad.bl.vertices.y = 0;
    quad.tr.vertices.x = quad.tr.vertices.y = 0;
    quad.br.vertices.x = quad.br.vertices.y = 0;
}

// Drawing

void CCParticleBatchNode::visit()
{
    if (!m_bVisible)
    {
        return;
    }
    kmGLPushMatrix();
    {
        // The inner block ends the grid scope before the matrix is popped.
        CCGridDrawScope grid(this);
        transform();
        draw();
    }
    kmGLPopMatrix();
}

void CCParticleBatchNode::draw()
{
    // Nothing is drawn when no quads are in use or no shader is set.
    if (m_pTextureAtlas->getTotalQuads() == 0 || !m_pShaderProgram)
    {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    m_pTextureAtlas->drawQuads();
}

CCTexture2D* CCParticleBatchNode::getTexture()
{
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void CCParticleBatchNode::setTexture(CCTexture2D* texture)
{
    if (!m_pTextureAtlas)
    {
        return;
    }
    m_pTextureAtlas->setTexture(texture);
    // A blend that the caller has changed is left as it is, even for a texture without
    // premultiplied alpha.
    if (texture && !texture->hasPremultipliedAlpha() && m_tBlendFunc.src == kDefaultBlend.src &&
        m_tBlendFunc.dst == kDefaultBlend.dst)
    {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

NS_CC_END
