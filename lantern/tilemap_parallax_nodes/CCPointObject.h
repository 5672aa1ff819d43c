#ifndef LANTERN_CCPOINTOBJECT_H
#define LANTERN_CCPOINTOBJECT_H

// A parallax node's record of one child: how much of the node's movement the child
// follows (ratio) and where it sits besides (offset). The child is not retained: the
// node's child list keeps it.

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCNode;

class CC_DLL CCPointObject : public CCObject
{
public:
    CCPointObject();
    // Autoreleased, with no child.
    static CCPointObject* pointWithCCPoint(const CCPoint& ratio, const CCPoint& offset);
    bool initWithCCPoint(const CCPoint& ratio, const CCPoint& offset);

    virtual const CCPoint& getRatio() { return m_tRatio; }
    virtual void setRatio(const CCPoint& ratio) { m_tRatio = ratio; }
    virtual const CCPoint& getOffset() { return m_tOffset; }
    virtual void setOffset(const CCPoint& offset) { m_tOffset = offset; }
    virtual CCNode* getChild() { return m_pChild; }
    virtual void setChild(CCNode* child) { m_pChild = child; }

private:
    CCPoint m_tRatio;
    CCPoint m_tOffset;
    CCNode* m_pChild;
};

NS_CC_END

#endif
