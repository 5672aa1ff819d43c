#ifndef LANTERN_KAZMATH_VEC4_H
#define LANTERN_KAZMATH_VEC4_H

// Homogeneous 4-component vectors, transformed by kmMat4.

struct kmMat4;

struct kmVec4
{
    float x;
    float y;
    float z;
    float w;
};

kmVec4* kmVec4Fill(kmVec4* pOut, float x, float y, float z, float w);
// pOut = pM * pV; pOut may be pV.
kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM);

#endif
