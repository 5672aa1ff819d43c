/*
 * Evaluates a fade curve at a time, clamping to start or end outside (0, 1).
 */
#include "LanternAudio/CDFloatInterpolator.h"

#include <cmath>

namespace LanternAudio {

float CDFloatInterpolator::interpolate(float t) const
{
    if (!(t < 1.0f))
    {
        // Also a NaN time: the fade ends where it was going.
        return end;
    }
    if (t <= 0.0f)
    {
        return start;
    }
    float progress = t;
    switch (interpolationType)
    {
    case kIT_SCurve:
        progress = t * t * (3.0f - 2.0f * t);
        break;
    case kIT_Exponential:
        // At t = 0.5 this gives (32 - 1) / 1023, about 0.03, so the value has moved 3% of the way.
        progress = (std::exp2(10.0f * t) - 1.0f) / 1023.0f;
        break;
    case kIT_Linear:
    default:
        break;
    }
    return start + (end - start) * progress;
}

}
