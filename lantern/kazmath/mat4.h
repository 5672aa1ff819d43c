#ifndef LANTERN_KAZMATH_MAT4_H
#define LANTERN_KAZMATH_MAT4_H

// 4x4 single-precision matrices in column-major order: element (row r, column c) is
// mat[r + 4c], and mat[12..14] hold the translation. Each function writes its first
// argument and returns it.

struct kmVec3;

struct kmMat4
{
    float mat[16];
};

kmMat4* kmMat4Identity(kmMat4* pOut);
kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn);
// pM1 * pM2; pOut may be either input.
kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2);
// Null, with pOut untouched, when pM is singular.
kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM);
kmMat4* kmMat4Translation(kmMat4* pOut, float x, float y, float z);
kmMat4* kmMat4Scaling(kmMat4* pOut, float x, float y, float z);
// Counter-clockwise about the (normalised) axis.
kmMat4* kmMat4RotationAxisAngle(kmMat4* pOut, const kmVec3* axis, float radians);
// Null, with pOut untouched, when zNear == zFar, aspect is 0 or the field of view
// has a zero sine.
kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, float fovY, float aspect,
                                    float zNear, float zFar);
kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, float left, float right,
                                     float bottom, float top, float nearVal, float farVal);
kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter,
                     const kmVec3* pUp);

#endif
