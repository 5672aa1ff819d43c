/*
 * Fills homogeneous 4-vectors and transforms them by column-major matrices.
 */
#include "kazmath/vec4.h"

#include "kazmath/mat4.h"

kmVec4* kmVec4Fill(kmVec4* pOut, float x, float y, float z, float w)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    pOut->w = w;
    return pOut;
}

kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM)
{
    const float* m = pM->mat;
    const kmVec4 v = *pV;
    // Each output component is the dot product of v with one matrix row, read at stride 4: x uses
    // m[0], m[4], m[8] and m[12].
    pOut->x = v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12];
    pOut->y = v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13];
    pOut->z = v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14];
    pOut->w = v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15];
    return pOut;
}
