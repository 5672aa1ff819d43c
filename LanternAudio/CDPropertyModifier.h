#ifndef LANTERN_AUDIO_CDPROPERTYMODIFIER_H
#define LANTERN_AUDIO_CDPROPERTYMODIFIER_H

// A fader: modify(t) sets one property of its target (a gain, pan, pitch or volume) to the
// interpolated value for t; at t >= 1 it sets the end value and, when asked, stops the target.
// A target of the wrong class is refused with a log line and the modifier does nothing.

#include <string>

#include "LanternAudio/CDFloatInterpolator.h"
#include "cocoa/CCObject.h"
#include "platform/CCCommon.h"

namespace LanternAudio {

class CDPropertyModifier : public lantern::CCObject
{
public:
    ~CDPropertyModifier() override;

    void modify(float t);

    float startValue() const { return m_interpolator.start; }
    void setStartValue(float value) { m_interpolator.start = value; }
    float endValue() const { return m_interpolator.end; }
    void setEndValue(float value) { m_interpolator.end = value; }
    CDFloatInterpolator& interpolator() { return m_interpolator; }
    bool stopTargetWhenComplete() const { return m_stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { m_stopTargetWhenComplete = stop; }

protected:
    CDPropertyModifier(const char* className, tCDInterpolationType type, float startValue, float endValue);

    virtual bool hasTarget() const = 0;
    virtual void setTargetProperty(float value) = 0;
    virtual void stopTarget() = 0;

private:
    std::string m_className;
    CDFloatInterpolator m_interpolator;
    bool m_stopTargetWhenComplete = false;
};

// A modifier over a retained target that must be a Target.
template <class Target>
class CDTargetedModifier : public CDPropertyModifier
{
public:
    ~CDTargetedModifier() override
    {
        if (m_target)
        {
            m_target->release();
        }
    }
    Target* target() const { return m_target; }

protected:
    CDTargetedModifier(const char* className, const char* targetClassName, lantern::CCObject* target,
                       tCDInterpolationType type, float startValue, float endValue)
        : CDPropertyModifier(className, type, startValue, endValue), m_target(dynamic_cast<Target*>(target))
    {
        if (!m_target)
        {
            lantern::CCLog("LanternAudio::CDPropertyModifier target is not of type %s", targetClassName);
            return;
        }
        m_target->retain();
    }

    bool hasTarget() const override { return m_target != nullptr; }

private:
    Target* m_target;
};

}

#endif
