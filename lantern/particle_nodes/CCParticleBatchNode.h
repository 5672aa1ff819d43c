#ifndef LANTERN_CCPARTICLEBATCHNODE_H
#define LANTERN_CCPARTICLEBATCHNODE_H

// Draws any number of particle systems that share one texture and one blend function with
// a single draw of its atlas. Each child owns a contiguous range of the atlas, in child
// order (by z-order, equal z-orders in order of insertion); children are never visited one
// by one. Main thread only.

#include "base_nodes/CCNode.h"
#include "base_nodes/CCTextureProtocol.h"
#include "ccTypes.h"

NS_CC_BEGIN

class CCParticleSystem;
class CCTexture2D;
class CCTextureAtlas;

class CC_DLL CCParticleBatchNode : public CCNode, public CCTextureProtocol
{
public:
    // Atlas capacity the script bindings use when none is given.
    static constexpr unsigned int kDefaultCapacity = 500;

    CCParticleBatchNode();
    CCParticleBatchNode(const CCParticleBatchNode&) = delete;
    CCParticleBatchNode& operator=(const CCParticleBatchNode&) = delete;
    // Children that outlive the batch draw by themselves again.
    ~CCParticleBatchNode() override;

    // Null when the image does not load or the capacity is above the atlas limit.
    static CCParticleBatchNode* createWithTexture(CCTexture2D* tex, unsigned int capacity = kDefaultCapacity);
    static CCParticleBatchNode* create(const char* fileImage, unsigned int capacity = kDefaultCapacity);
    bool initWithTexture(CCTexture2D* tex, unsigned int capacity);

    // Only particle systems join, and only while the atlas can hold their quads; anything
    // else is refused with a log line and leaves the batch as it was.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    // Places the system's quads at the atlas index, moving later quads out of the way.
    // False for an index past the quads in use or growth past the atlas limit.
    bool insertChild(CCParticleSystem* system, unsigned int index);
    // A node that is not a child is left alone.
    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChild;
    void removeChildAtIndex(unsigned int index, bool doCleanup);
    void removeAllChildrenWithCleanup(bool doCleanup) override;
    void reorderChild(CCNode* child, int zOrder) override;
    // Collapses the quad so that it draws nothing; an index past the quads is refused.
    void disableParticle(unsigned int particleIndex);

    void draw() override;
    void visit() override;

    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    CCTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    // Neither retained nor released.
    void setTextureAtlas(CCTextureAtlas* atlas) { m_pTextureAtlas = atlas; }

private:
    // Each child's atlas start: the running sum of the particles before it.
    void updateAllAtlasIndexes();
    // The position of the first child whose z-order is above z.
    unsigned int insertPositionFor(int z);
    CCParticleSystem* childAt(unsigned int index);

    CCTextureAtlas* m_pTextureAtlas;
    ccBlendFunc m_tBlendFunc;
};

NS_CC_END

#endif
