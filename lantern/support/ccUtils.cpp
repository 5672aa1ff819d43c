#include "support/ccUtils.h"

#include <cctype>
#include <climits>
#include <cstdint>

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

long ccTypeInfoId(const char* typeName)
{
    const uint32_t kPrime = 16777619u;
    uint32_t id = 0;
    for (const char* p = typeName; *p; ++p)
    {
        id = id * kPrime ^ static_cast<uint32_t>(toupper(static_cast<unsigned char>(*p)));
    }
    return static_cast<long>(id);
}

NS_CC_END
