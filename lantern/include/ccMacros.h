/*
 * Macros for angle conversion, random numbers and swapping, plus a fallback FLT_EPSILON.
 */
#ifndef LANTERN_CCMACROS_H
#define LANTERN_CCMACROS_H

#include "CCPlatformMacros.h"

#include <cfloat>

#ifndef FLT_EPSILON
#define FLT_EPSILON 1.192092896e-07F
#endif

#define CC_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__) * 0.01745329252f)
#define CC_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__) * 57.29577951f)

/* Scales rand() into the range -1 to 1; CCRANDOM_0_1 gives the range 0 to 1. */
#define CCRANDOM_MINUS1_1() ((2.0f * ((float)rand() / RAND_MAX)) - 1.0f)
#define CCRANDOM_0_1() ((float)rand() / RAND_MAX)

#define CC_SWAP(x, y, type) \
    do { type temp = (x); (x) = (y); (y) = temp; } while (0)

#endif
