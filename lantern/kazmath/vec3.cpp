/*
 * Basic 3-vector arithmetic for the matrix code; each function writes pOut and returns it.
 */
#include "kazmath/vec3.h"

#include "kazmath/utility.h"
#include "kazmath/vec4.h"

#include <cmath>

kmVec3* kmVec3Fill(kmVec3* pOut, float x, float y, float z)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn)
{
    if (pOut == pIn)
        return pOut;
    *pOut = *pIn;
    return pOut;
}

float kmVec3Length(const kmVec3* pIn)
{
    return std::sqrt(kmSQR(pIn->x) + kmSQR(pIn->y) + kmSQR(pIn->z));
}

kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn)
{
    // Multiplies by the reciprocal of the length: (3, 4, 0) has length 5 and becomes (0.6, 0.8,
    // 0).
    const float l = 1.0f / kmVec3Length(pIn);
    return kmVec3Fill(pOut, pIn->x * l, pIn->y * l, pIn->z * l);
}

kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    // Both inputs are copied first, so pOut may be either of them.
    const kmVec3 a = *pV1;
    const kmVec3 b = *pV2;
    return kmVec3Fill(pOut, a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    return kmVec3Fill(pOut, pV1->x - pV2->x, pV1->y - pV2->y, pV1->z - pV2->z);
}

kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM)
{
    kmVec4 v;
    kmVec4Fill(&v, pV->x, pV->y, pV->z, 1.0f);
    kmVec4Transform(&v, &v, pM);
    // Dividing by w undoes the perspective scaling. For affine matrices w stays 1, leaving x, y
    // and z as transformed.
    return kmVec3Fill(pOut, v.x / v.w, v.y / v.w, v.z / v.w);
}
