#ifndef LANTERN_CCTIMECOUNT_H
#define LANTERN_CCTIMECOUNT_H

// Frame steps arrive as floats, so a time summed from them, or a progress made from such a
// sum, lands a few float steps to either side of a mark it should meet exactly (six steps of
// 1/60 make 0.099999994 or 0.10000001). Whatever counts whole periods counts them here: a
// value that close below a mark has reached it, so nothing runs a frame late, once too
// often or never ends for one rounding.

#include <cmath>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

// How close below a mark still reaches it, relative to the mark: four float steps (2^-22),
// as a float frame step and a float duration each carry one, far below any frame.
const double kCCTimeSlack = 1.0 / 4194304.0;

inline double ccTimeSlackFor(double mark)
{
    return kCCTimeSlack * std::fabs(mark);
}

inline bool ccTimeReached(double value, double mark)
{
    return value >= mark - ccTimeSlackFor(mark);
}

// How many whole periods value holds, at most limit; 0 for a value below 0 and for a
// period that is not positive.
inline unsigned int ccWholePeriods(double value, double period, unsigned int limit)
{
    if (!(period > 0.0) || !(value > 0.0))
    {
        return 0;
    }
    const double periods = value / period;
    const double whole = std::floor(periods + ccTimeSlackFor(periods));
    return whole >= static_cast<double>(limit) ? limit : static_cast<unsigned int>(whole);
}

NS_CC_END

#endif
