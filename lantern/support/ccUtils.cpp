#include "support/ccUtils.h"

#include <climits>

NS_CC_BEGIN

unsigned long ccNextPOT(unsigned long x)
{
    // Smear the highest set bit of x - 1 into every lower bit, then step to the
    // next power. 0 wraps round to all bits set and back to 0.
    x = x - 1;
    for (unsigned shift = 1; shift < sizeof(x) * CHAR_BIT; shift <<= 1)
        x |= x >> shift;
    return x + 1;
}

NS_CC_END
