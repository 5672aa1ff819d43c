#ifndef LANTERN_CCSPRITEBATCHNODE_H
#define LANTERN_CCSPRITEBATCHNODE_H

// Draws every sprite below it from one texture with one draw call. It owns a texture atlas
// with one quad per descendant sprite, in scene-graph order (depth first; inside a sprite,
// children with negative z before it, the others after it), and a flat list of those
// sprites in the same order; the order is repaired lazily before drawing. Main thread only.

#include "base_nodes/CCNode.h"
#include "base_nodes/CCTextureProtocol.h"
#include "ccTypes.h"

NS_CC_BEGIN

class CCSprite;
class CCTexture2D;
class CCTextureAtlas;

class CC_DLL CCSpriteBatchNode : public CCNode, public CCTextureProtocol
{
public:
    // Atlas capacity used when 0 is asked for.
    static const unsigned int kDefaultSpriteBatchCapacity = 29;

    CCSpriteBatchNode();
    CCSpriteBatchNode(const CCSpriteBatchNode&) = delete;
    CCSpriteBatchNode& operator=(const CCSpriteBatchNode&) = delete;
    // Descendants that outlive the node are made unbatched first.
    ~CCSpriteBatchNode() override;

    // Null when no atlas can be made for the texture and capacity.
    static CCSpriteBatchNode* createWithTexture(CCTexture2D* tex, unsigned int capacity);
    static CCSpriteBatchNode* createWithTexture(CCTexture2D* tex)
    {
        return createWithTexture(tex, kDefaultSpriteBatchCapacity);
    }
    static CCSpriteBatchNode* create(const char* fileImage, unsigned int capacity);
    static CCSpriteBatchNode* create(const char* fileImage) { return create(fileImage, kDefaultSpriteBatchCapacity); }

    // An empty texture and the default capacity.
    bool init() override;
    bool initWithTexture(CCTexture2D* tex, unsigned int capacity);

    // Children must be sprites; a child whose subtree the atlas can not hold is refused.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChild;
    void removeChildAtIndex(unsigned int index, bool doCleanup);
    void removeAllChildrenWithCleanup(bool doCleanup) override;
    void reorderChild(CCNode* child, int zOrder) override;
    void sortAllChildren() override;
    // Sorts, then draws the atlas; children are never visited one by one.
    void visit() override;
    void draw() override;

    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_blendFunc; }

    CCTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    // Refused, with a log line, while sprites are batched: they hold the atlas and their
    // places in it.
    void setTextureAtlas(CCTextureAtlas* textureAtlas);
    CCArray* getDescendants() { return m_pobDescendants; }

    // Sets the reorder-child-dirty flag; batched sprites call it when they reorder.
    void reorderBatch(bool reorder);
    // Puts the sprite and its subtree at the end of the atlas. False, with nothing changed,
    // when the subtree holds a node that is not a sprite or the atlas can not grow to hold it.
    bool appendChild(CCSprite* sprite);
    // Puts the sprite at the index and its subtree where it belongs; refused (false) as
    // appendChild is, and for an index past the end.
    bool insertChild(CCSprite* sprite, unsigned int index);
    // Takes the sprite and its subtree out of the atlas and the descendants.
    void removeSpriteFromAtlas(CCSprite* sprite);
    // Grows the atlas to (capacity + 1) * 4 / 3, at most kMaxAtlasQuads; false when it can
    // not grow.
    bool increaseAtlasCapacity();
    // Grows the atlas at once to the capacity that inserting quads quads one by one would
    // grow it to: the same atlas, one resize instead of one per step.
    bool reserveAtlasFor(unsigned int quads);

    // Next free index after giving the node's subtree indices in drawing order.
    unsigned int rebuildIndexInOrder(CCNode* parent, unsigned int index);
    unsigned int highestAtlasIndexInChild(CCSprite* sprite);
    unsigned int lowestAtlasIndexInChild(CCSprite* sprite);
    unsigned int atlasIndexForChild(CCSprite* sprite, int z);

    // For tile maps: a quad at the index without joining the children or the descendants.
    CCSpriteBatchNode* insertQuadFromSprite(CCSprite* sprite, unsigned int index);
    // For tile maps: a child with atlas index z and no quad of its own.
    CCSpriteBatchNode* addSpriteWithoutQuad(CCSprite* child, unsigned int z, int aTag);

    void updateBlendFunc();

protected:
    void updateAtlasIndex(CCSprite* sprite, unsigned int* curIndex);

private:
    // Whether the node was initialised (a script's new makes one that was not): it holds an
    // atlas and the list of descendants. When not, what would use them does nothing; the
    // call is named in the log when given.
    bool isReady(const char* call) const;
    // Grows the atlas until the sprite's subtree fits; logs and answers false otherwise.
    bool makeRoomFor(CCSprite* sprite);
    void appendSubtree(CCSprite* sprite);
    void insertSubtree(CCSprite* sprite, unsigned int index);
    // Gives the sprite the running index and moves it, and its quad, there.
    void placeAt(CCSprite* sprite, unsigned int* curIndex);
    void swap(unsigned int oldIndex, unsigned int newIndex);

    CCTextureAtlas* m_pobTextureAtlas;
    ccBlendFunc m_blendFunc;
    CCArray* m_pobDescendants;
};

NS_CC_END

#endif
