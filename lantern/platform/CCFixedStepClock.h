#ifndef LANTERN_CCFIXEDSTEPCLOCK_H
#define LANTERN_CCFIXEDSTEPCLOCK_H

// A frame clock that stands still until it is told to advance, one fixed step at a time:
// the frame loop's --fixed-dt mode and tests run on it.

#include "platform/CCFrameClock.h"

NS_CC_BEGIN

class CC_DLL CCFixedStepClock : public CCFrameClock
{
public:
    // Starts at 0.
    explicit CCFixedStepClock(double step) : m_dStep(step), m_uSteps(0) {}

    // The time is counted in whole steps, so every two neighbouring readings are one step
    // apart to the last bit a float frame time can show.
    double now() override { return m_dStep * static_cast<double>(m_uSteps); }
    void advance() { ++m_uSteps; }
    double getStep() const { return m_dStep; }

private:
    double m_dStep;
    unsigned long long m_uSteps;
};

NS_CC_END

#endif
