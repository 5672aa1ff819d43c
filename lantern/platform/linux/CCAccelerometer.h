#ifndef LANTERN_CCACCELEROMETER_H
#define LANTERN_CCACCELEROMETER_H

// The engine's handle on the accelerometer: who gets the samples and how often.

#include "platform/CCAccelerometerDelegate.h"

NS_CC_BEGIN

class CC_DLL CCAccelerometer
{
public:
    // Null stops the samples.
    void setDelegate(CCAccelerometerDelegate* pDelegate);
    void setAccelerometerInterval(float interval);
};

NS_CC_END

#endif
