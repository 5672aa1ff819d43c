/*
 * Forwards the delegate and interval to the process-wide dispatcher, so every CCAccelerometer
 * shares one delegate and one interval.
 */
#include "platform/linux/CCAccelerometer.h"

#include "platform/linux/AccelerometerDispatcher.h"

NS_CC_BEGIN

void CCAccelerometer::setDelegate(CCAccelerometerDelegate* pDelegate)
{
    AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(pDelegate);
}

void CCAccelerometer::setAccelerometerInterval(float interval)
{
    AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

NS_CC_END
