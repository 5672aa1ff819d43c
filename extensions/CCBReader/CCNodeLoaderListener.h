#ifndef LANTERN_EXT_CCNODELOADERLISTENER_H
#define LANTERN_EXT_CCNODELOADERLISTENER_H

// Told when a node of a layout document has been read with all its children.

#include "cocoa/CCObject.h"

namespace lantern {
class CCNode;
}

NS_CC_EXT_BEGIN

class CCNodeLoader;

class CC_DLL CCNodeLoaderListener
{
public:
    virtual ~CCNodeLoaderListener() {}
    virtual void onNodeLoaded(lantern::CCNode* pNode, CCNodeLoader* pNodeLoader) = 0;
};

NS_CC_EXT_END

#endif
