#ifndef LANTERN_CCGRIDACTIONSUPPORT_H
#define LANTERN_CCGRIDACTIONSUPPORT_H

// What the grid effects share: their float pi, the random offset of the shaking effects and
// the shuffle of the tile orders, both drawing from the C library's one generator.

#include <cstdlib>
#include <vector>

#include "CCPlatformMacros.h"
#include "ccTypes.h"

NS_CC_BEGIN

const float kCCGridPi = 3.1415927f;

// rand () % (2 range) - range. A range of 0 or below moves nothing and draws nothing; the
// remainder is taken in 64 bits, so ranges above 2^30 do not overflow.
inline int ccGridRandomOffset(int range)
{
    if (range <= 0)
    {
        return 0;
    }
    const long long span = 2LL * range;
    return static_cast<int>(std::rand() % span - range);
}

// Adds random offsets to the x of the four corners, then to their y, then, when asked, to
// their z, in the corner order bl, br, tl, tr.
inline void ccGridShakeQuad(ccQuad3* quad, int range, bool shakeZ)
{
    ccVertex3F* corners[4] = {&quad->bl, &quad->br, &quad->tl, &quad->tr};
    for (ccVertex3F* corner : corners)
    {
        corner->x += ccGridRandomOffset(range);
    }
    for (ccVertex3F* corner : corners)
    {
        corner->y += ccGridRandomOffset(range);
    }
    if (!shakeZ)
    {
        return;
    }
    for (ccVertex3F* corner : corners)
    {
        corner->z += ccGridRandomOffset(range);
    }
}

// From the last element down to the first, exchanges each with one at or below it: one rand
// call per element.
inline void ccGridShuffle(unsigned int* array, unsigned int count)
{
    for (int i = static_cast<int>(count) - 1; i >= 0; --i)
    {
        const unsigned int j = static_cast<unsigned int>(std::rand()) % static_cast<unsigned int>(i + 1);
        const unsigned int v = array[i];
        array[i] = array[j];
        array[j] = v;
    }
}

// The order 0 .. count - 1 shuffled, after reseeding the generator with the seed unless the
// seed is 0xFFFFFFFF.
inline void ccGridTileOrder(std::vector<unsigned int>* order, unsigned int count, unsigned int seed)
{
    const unsigned int kNoReseed = 0xFFFFFFFF;
    if (seed != kNoReseed)
    {
        std::srand(seed);
    }
    order->resize(count);
    for (unsigned int k = 0; k < count; ++k)
    {
        (*order)[k] = k;
    }
    ccGridShuffle(order->data(), count);
}

NS_CC_END

#endif
