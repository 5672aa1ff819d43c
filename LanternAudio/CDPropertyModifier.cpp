/*
 * Fades a step at a time. Below t = 1, modify maps t through the interpolator into the subclass's
 * property. From 1 on, it writes the exact end value and stops the target if asked, and does this
 * again on each later call.
 */
#include "LanternAudio/CDPropertyModifier.h"

namespace LanternAudio {

CDPropertyModifier::CDPropertyModifier(const char* className, tCDInterpolationType type, float startValue,
                                       float endValue)
    : m_className(className), m_interpolator(type, startValue, endValue)
{
}

CDPropertyModifier::~CDPropertyModifier()
{
    lantern::CCLog("LanternAudio::CDPropertyModifier deallocated %s", m_className.c_str());
}

void CDPropertyModifier::modify(float t)
{
    if (!hasTarget())
    {
        return;
    }
    if (t < 1.0f)
    {
        setTargetProperty(m_interpolator.interpolate(t));
        return;
    }
    setTargetProperty(m_interpolator.end);
    if (m_stopTargetWhenComplete)
    {
        stopTarget();
    }
}

}
