#ifndef LANTERN_CCTYPES_H
#define LANTERN_CCTYPES_H

// Plain value records shared by the drawing code. More value types (colours,
// blend functions, quads) join this header as the classes that use them arrive.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

struct ccVertex2F
{
    float x;
    float y;
};

struct ccVertex3F
{
    float x;
    float y;
    float z;
};

struct ccTex2F
{
    float u;
    float v;
};

NS_CC_END

#endif
