#ifndef LANTERN_CCGRIDDRAWSCOPE_H
#define LANTERN_CCGRIDDRAWSCOPE_H

// While it lives, what a node draws goes into the node's active grid, which shows it through
// its mesh when the scope ends. For nodes that draw their content themselves rather than
// through CCNode::visit: the grid resets the model-view to draw into its texture, so the
// ancestors' transforms are applied again inside it. A node without an active grid draws as
// usual.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCGridBase;
class CCNode;

class CC_DLL CCGridDrawScope
{
public:
    explicit CCGridDrawScope(CCNode* node);
    ~CCGridDrawScope();
    CCGridDrawScope(const CCGridDrawScope&) = delete;
    CCGridDrawScope& operator=(const CCGridDrawScope&) = delete;

private:
    CCNode* m_pNode;
    // Read once and held: a child may take the grid away while it is drawn into it.
    CCGridBase* m_pGrid;
};

NS_CC_END

#endif
