#ifndef LANTERN_ACCELEROMETERDISPATCHER_H
#define LANTERN_ACCELEROMETERDISPATCHER_H

// Passes acceleration samples to the engine's one delegate, turned by the status-bar
// orientation. A desktop has no sensor: samples are injected (tests, a debug tool).

#include "platform/CCAccelerometerDelegate.h"

NS_CC_BEGIN

class CC_DLL AccelerometerDispatcher
{
public:
    AccelerometerDispatcher();
    AccelerometerDispatcher(const AccelerometerDispatcher&) = delete;
    AccelerometerDispatcher& operator=(const AccelerometerDispatcher&) = delete;

    // Created on the first call, kept for the rest of the process.
    static AccelerometerDispatcher* sharedAccelerometerDispather();

    // Null stops the samples.
    void addDelegate(CCAccelerometerDelegate* pDelegate);
    CCAccelerometerDelegate* getDelegate() const { return m_pDelegate; }
    void setAccelerometerInterval(float interval) { m_fUpdateInterval = interval; }
    float getAccelerometerInterval() const { return m_fUpdateInterval; }
    // Whether samples flow (a delegate is set).
    bool isReceivingSamples() const { return m_pDelegate != nullptr; }

    // One sample from the device, in g, in portrait axes.
    void didAccelerate(double x, double y, double z, double timestamp);

private:
    CCAccelerometerDelegate* m_pDelegate;
    CCAcceleration m_acceleration;
    float m_fUpdateInterval;
};

NS_CC_END

#endif
