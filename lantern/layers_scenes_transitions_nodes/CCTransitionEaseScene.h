#ifndef LANTERN_CCTRANSITIONEASESCENE_H
#define LANTERN_CCTRANSITIONEASESCENE_H

// A second base of the transitions that wrap their main action in an ease before running it.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCActionInterval;

class CC_DLL CCTransitionEaseScene
{
public:
    virtual ~CCTransitionEaseScene() {}
    virtual CCActionInterval* easeActionWithAction(CCActionInterval* action) = 0;
};

NS_CC_END

#endif
