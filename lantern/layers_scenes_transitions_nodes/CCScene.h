#ifndef LANTERN_CCSCENE_H
#define LANTERN_CCSCENE_H

// The root node that the director runs: window-sized, anchored at its centre, positioned by
// its corner.

#include "base_nodes/CCNode.h"

NS_CC_BEGIN

class CC_DLL CCScene : public CCNode
{
public:
    CCScene();
    ~CCScene() override;

    static CCScene* create();
    // The content size becomes the window size.
    bool init() override;
};

NS_CC_END

#endif
