/*
 * Holds one delegate and one reusable acceleration value: each injected sample is copied into it,
 * its x and y turned to match the status-bar orientation, and the delegate gets a pointer to that
 * same value.
 */
#include "platform/linux/AccelerometerDispatcher.h"

#include "platform/linux/StatusBarOrientation.h"

NS_CC_BEGIN

AccelerometerDispatcher::AccelerometerDispatcher()
    : m_pDelegate(nullptr), m_acceleration(), m_fUpdateInterval(0.0f)
{
}

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather()
{
    // Built on first use; a function-local static is constructed once even when threads race to
    // it.
    static AccelerometerDispatcher instance;
    return &instance;
}

void AccelerometerDispatcher::addDelegate(CCAccelerometerDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
}

void AccelerometerDispatcher::didAccelerate(double x, double y, double z, double timestamp)
{
    // With no delegate the sample is dropped and the stored value stays as it was.
    if (!m_pDelegate)
    {
        return;
    }
    m_acceleration.x = x;
    m_acceleration.y = y;
    m_acceleration.z = z;
    m_acceleration.timestamp = timestamp;

    // In landscape right a portrait sample (1, 0) becomes (0, 1); portrait and any other
    // orientation pass unchanged.
    switch (StatusBarOrientation::get())
    {
    case kStatusBarOrientationLandscapeRight:
        m_acceleration.x = -y;
        m_acceleration.y = x;
        break;
    case kStatusBarOrientationLandscapeLeft:
        m_acceleration.x = y;
        m_acceleration.y = -x;
        break;
    case kStatusBarOrientationPortraitUpsideDown:
        m_acceleration.x = -y;
        m_acceleration.y = -x;
        break;
    default:
        break;
    }
    m_pDelegate->didAccelerate(&m_acceleration);
}

NS_CC_END
