#ifndef LANTERN_CCACCELEROMETERDELEGATE_H
#define LANTERN_CCACCELEROMETERDELEGATE_H

// One acceleration sample (in g, turned to the interface orientation) and the interface of
// the one object that receives them.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

struct CCAcceleration
{
    double x;
    double y;
    double z;
    double timestamp;
};

class CC_DLL CCAccelerometerDelegate
{
public:
    // The record is reused for the next sample: copy what you keep.
    virtual void didAccelerate(CCAcceleration* pAccelerationValue) = 0;
    virtual ~CCAccelerometerDelegate() {}
};

NS_CC_END

#endif
