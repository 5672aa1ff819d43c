#ifndef LANTERN_CCPARALLAXNODE_H
#define LANTERN_CCPARALLAXNODE_H

// A container whose children move by their own ratio of the node's absolute position (its
// position plus those of all its ancestors), plus a fixed offset, so that layers seem to
// lie at different depths. Children join only through the form with ratio and offset.
// Main thread only.

#include "base_nodes/CCNode.h"

NS_CC_BEGIN

class CCArray;

class CC_DLL CCParallaxNode : public CCNode
{
public:
    CCParallaxNode();
    CCParallaxNode(const CCParallaxNode&) = delete;
    CCParallaxNode& operator=(const CCParallaxNode&) = delete;
    ~CCParallaxNode() override;

    static CCParallaxNode* create();

    // The CCPointObject records, one per child taken through the form below.
    virtual CCArray* getParallaxArray() { return m_pParallaxArray; }
    virtual void setParallaxArray(CCArray* parallaxArray);

    // Places the child at the node's position scaled by the ratio plus the offset and adds
    // it with its own tag. A child the node refuses gets no record.
    virtual void addChild(CCNode* child, unsigned int zOrder, const CCPoint& ratio, const CCPoint& offset);
    // Does nothing: a child without a ratio has no place here.
    void addChild(CCNode* child, int zOrder, int tag) override;
    using CCNode::addChild;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Moves the children when the absolute position changed since the last visit.
    void visit() override;

private:
    CCPoint absolutePosition();

    CCArray* m_pParallaxArray;
    CCPoint m_tLastPosition;
};

NS_CC_END

#endif
