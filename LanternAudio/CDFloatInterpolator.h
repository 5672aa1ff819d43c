#ifndef LANTERN_AUDIO_CDFLOATINTERPOLATOR_H
#define LANTERN_AUDIO_CDFLOATINTERPOLATOR_H

// Maps a time t in [0, 1] onto a value between start and end along a curve; t at or past 1
// gives end, t below 0 gives start.

namespace LanternAudio {

enum tCDInterpolationType
{
    kIT_Linear = 0,
    kIT_SCurve = 1,       // 3t^2 - 2t^3
    kIT_Exponential = 2,  // (2^(10t) - 1) / 1023
};

class CDFloatInterpolator
{
public:
    CDFloatInterpolator(tCDInterpolationType type, float startValue, float endValue)
        : interpolationType(type), start(startValue), end(endValue)
    {
    }

    float interpolate(float t) const;

    tCDInterpolationType interpolationType;
    float start;
    float end;
};

}

#endif
