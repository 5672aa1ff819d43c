#ifndef LANTERN_KAZMATH_VEC3_H
#define LANTERN_KAZMATH_VEC3_H

// 3-component vectors: camera eye, centre and up, rotation axes.

struct kmMat4;

struct kmVec3
{
    float x;
    float y;
    float z;
};

kmVec3* kmVec3Fill(kmVec3* pOut, float x, float y, float z);
kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn);
float kmVec3Length(const kmVec3* pIn);
// A zero vector yields non-finite components.
kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn);
kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
// pM * (x, y, z, 1), divided by the resulting w.
kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM);

#endif
