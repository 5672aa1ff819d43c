/*
 * Plain colour, vertex, texture-coordinate and quad records, each with a helper that builds one,
 * and conversions between byte and float colours. Different quad records list their four corners
 * in different orders, so code that copies between them must match corners by name, not by
 * position. The static asserts at the end fix the sizes the renderer relies on.
 */
#ifndef LANTERN_CCTYPES_H
#define LANTERN_CCTYPES_H

// Plain value records shared by the drawing code: colours, vertices, quads, blending.
// Field order and widths are the vertex layout the renderer uploads as is.

#include "CCPlatformMacros.h"
#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

struct ccColor3B
{
    unsigned char r;
    unsigned char g;
    unsigned char b;
};

inline ccColor3B ccc3(unsigned char r, unsigned char g, unsigned char b)
{
    return ccColor3B{r, g, b};
}

inline bool ccc3BEqual(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Named opaque colours; each channel runs from 0 to 255.
static const ccColor3B ccWHITE = {255, 255, 255};
static const ccColor3B ccYELLOW = {255, 255, 0};
static const ccColor3B ccBLUE = {0, 0, 255};
static const ccColor3B ccGREEN = {0, 255, 0};
static const ccColor3B ccRED = {255, 0, 0};
static const ccColor3B ccMAGENTA = {255, 0, 255};
static const ccColor3B ccBLACK = {0, 0, 0};
static const ccColor3B ccORANGE = {255, 127, 0};
static const ccColor3B ccGRAY = {166, 166, 166};

struct ccColor4B
{
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
};

inline ccColor4B ccc4(unsigned char r, unsigned char g, unsigned char b, unsigned char o)
{
    return ccColor4B{r, g, b, o};
}

struct ccColor4F
{
    float r;
    float g;
    float b;
    float a;
};

inline ccColor4F ccc4f(float r, float g, float b, float a)
{
    return ccColor4F{r, g, b, a};
}

// Each byte is divided by 255 to land in 0 to 1, and alpha is set to 1, which is fully opaque.
inline ccColor4F ccc4FFromccc3B(ccColor3B c)
{
    return ccColor4F{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

inline ccColor4F ccc4FFromccc4B(ccColor4B c)
{
    return ccColor4F{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Each channel is multiplied by 255 and truncated, not rounded: 0.5 gives 127.5, which is stored
// as 127, so a float-to-byte-to-float round trip can drift down one step.
inline ccColor4B ccc4BFromccc4F(ccColor4F c)
{
    return ccColor4B{static_cast<unsigned char>(c.r * 255), static_cast<unsigned char>(c.g * 255),
                     static_cast<unsigned char>(c.b * 255), static_cast<unsigned char>(c.a * 255)};
}

// The comparison is exact, so colours reached by different arithmetic can differ in the last bit
// and compare unequal.
inline bool ccc4FEqual(ccColor4F a, ccColor4F b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

struct ccVertex2F
{
    float x;
    float y;
};

inline ccVertex2F vertex2(float x, float y)
{
    return ccVertex2F{x, y};
}

struct ccVertex3F
{
    float x;
    float y;
    float z;
};

inline ccVertex3F vertex3(float x, float y, float z)
{
    return ccVertex3F{x, y, z};
}

struct ccTex2F
{
    float u;
    float v;
};

inline ccTex2F tex2(float u, float v)
{
    return ccTex2F{u, v};
}

struct ccPointSprite
{
    ccVertex2F pos;
    ccColor4B color;
    float size;
};

// Corners top-left, top-right, bottom-left, bottom-right.
struct ccQuad2
{
    ccVertex2F tl;
    ccVertex2F tr;
    ccVertex2F bl;
    ccVertex2F br;
};

// Corners bottom-left, bottom-right, top-left, top-right.
struct ccQuad3
{
    ccVertex3F bl;
    ccVertex3F br;
    ccVertex3F tl;
    ccVertex3F tr;
};

struct ccV2F_C4B_T2F
{
    ccVertex2F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};

struct ccV2F_C4F_T2F
{
    ccVertex2F vertices;
    ccColor4F colors;
    ccTex2F texCoords;
};

// 24 bytes: position at 0, colour at 12, texture coordinates at 16.
struct ccV3F_C4B_T2F
{
    ccVertex3F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};

// Corners run bl, br, tl, tr here, unlike ccV3F_C4B_T2F_Quad, which starts at tl.
struct ccV2F_C4B_T2F_Quad
{
    ccV2F_C4B_T2F bl;
    ccV2F_C4B_T2F br;
    ccV2F_C4B_T2F tl;
    ccV2F_C4B_T2F tr;
};

// Corners top-left, bottom-left, top-right, bottom-right: the order the index buffer expects.
struct ccV3F_C4B_T2F_Quad
{
    ccV3F_C4B_T2F tl;
    ccV3F_C4B_T2F bl;
    ccV3F_C4B_T2F tr;
    ccV3F_C4B_T2F br;
};

struct ccV2F_C4F_T2F_Quad
{
    ccV2F_C4F_T2F bl;
    ccV2F_C4F_T2F br;
    ccV2F_C4F_T2F tl;
    ccV2F_C4F_T2F tr;
};

// GL blend factors.
struct ccBlendFunc
{
    unsigned int src;
    unsigned int dst;
};

// GL_ONE, GL_ONE_MINUS_SRC_ALPHA: for premultiplied content.
static const unsigned int CC_BLEND_SRC = 1;
static const unsigned int CC_BLEND_DST = 0x0303;
// GL_ONE with GL_ZERO: the source colour replaces the destination outright, with no blending.
static const ccBlendFunc kCCBlendFuncDisable = {1, 0};

struct ccT2F_Quad
{
    ccTex2F bl;
    ccTex2F br;
    ccTex2F tl;
    ccTex2F tr;
};

struct ccAnimationFrameData
{
    ccT2F_Quad texCoords;
    float delay;
    CCSize size;
};

// GL texture filters and wrap modes.
struct ccTexParams
{
    unsigned int minFilter;
    unsigned int magFilter;
    unsigned int wrapS;
    unsigned int wrapT;
};

enum CCVerticalTextAlignment
{
    kCCVerticalTextAlignmentTop,
    kCCVerticalTextAlignmentCenter,
    kCCVerticalTextAlignmentBottom,
};

enum CCTextAlignment
{
    kCCTextAlignmentLeft,
    kCCTextAlignmentCenter,
    kCCTextAlignmentRight,
};

// These assertions stop the build if the compiler adds padding. Twelve bytes of position, four of
// colour and eight of texture coordinates make 24, and four such corners make 96.
static_assert(sizeof(ccV3F_C4B_T2F) == 24, "vertex layout the renderer uploads");
static_assert(sizeof(ccV3F_C4B_T2F_Quad) == 96, "quad layout the renderer uploads");

NS_CC_END

#endif
