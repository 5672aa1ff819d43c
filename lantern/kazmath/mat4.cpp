/*
 * Column-major 4x4 matrix operations: identity, copy, product, inverse, and builders for
 * translation, scaling, axis rotation, perspective and orthographic projection, and a look-at
 * view. The product and the inverse are built in a local matrix and copied out at the end. That is
 * why an output may alias an input, and why a failed inverse leaves its output unchanged.
 * Inversion is in-place Gauss-Jordan elimination with full pivoting.
 */
#include "kazmath/mat4.h"

#include "kazmath/utility.h"
#include "kazmath/vec3.h"

#include <cmath>
#include <utility>

namespace {

const int kSize = 4;

// Maps a row and column to the column-major index: row 1, column 3 is mat[13], the y translation.
float& at(kmMat4& m, int row, int column)
{
    return m.mat[row + kSize * column];
}

kmMat4* zeroMatrix(kmMat4* pOut)
{
    for (float& element : pOut->mat)
        element = 0.0f;
    return pOut;
}

struct Pivot
{
    int row;
    int column;
};

// The largest element outside the rows and columns already used; on a tie the last
// one scanned wins.
Pivot findPivot(kmMat4& a, const bool used[kSize])
{
    // best starts at 0 and only smaller values are skipped, so some unused element is always
    // chosen, even when all remaining ones are zero; gaussj then finds a zero pivot and fails.
    Pivot pivot{0, 0};
    float best = 0.0f;
    for (int row = 0; row < kSize; ++row)
    {
        if (used[row])
            continue;
        for (int column = 0; column < kSize; ++column)
        {
            if (used[column] || std::fabs(at(a, row, column)) < best)
                continue;
            best = std::fabs(at(a, row, column));
            pivot = Pivot{row, column};
        }
    }
    return pivot;
}

void swapRows(kmMat4& a, int r1, int r2)
{
    for (int column = 0; column < kSize; ++column)
        std::swap(at(a, r1, column), at(a, r2, column));
}

void swapColumns(kmMat4& a, int c1, int c2)
{
    for (int row = 0; row < kSize; ++row)
        std::swap(at(a, row, c1), at(a, row, c2));
}

// Gauss-Jordan elimination with full pivoting, inverting a in place. A pivot row ends
// up at the index of its column, so one flag per index marks both as used.
bool gaussj(kmMat4& a)
{
    bool used[kSize] = {false, false, false, false};
    // Records each pivot's original row and column so that the final column swaps can undo the row
    // swaps.
    Pivot swaps[kSize];

    for (int step = 0; step < kSize; ++step)
    {
        const Pivot pivot = findPivot(a, used);
        const int p = pivot.column;
        used[p] = true;
        if (pivot.row != p)
            swapRows(a, pivot.row, p);
        swaps[step] = pivot;

        // A zero pivot means the matrix is singular; the half-eliminated copy is then discarded by
        // kmMat4Inverse.
        if (at(a, p, p) == 0.0f)
            return false;

        const float reciprocal = 1.0f / at(a, p, p);
        // Setting the pivot to 1 before scaling the row leaves its reciprocal in that slot. This
        // builds the inverse in place, without a separate identity matrix.
        at(a, p, p) = 1.0f;
        for (int column = 0; column < kSize; ++column)
            at(a, p, column) *= reciprocal;

        for (int row = 0; row < kSize; ++row)
        {
            if (row == p)
                continue;
            const float factor = at(a, row, p);
            // The same trick applies to the pivot column: zeroing it before the subtraction leaves
            // minus factor times the reciprocal, which is the inverse's entry.
            at(a, row, p) = 0.0f;
            for (int column = 0; column < kSize; ++column)
                at(a, row, column) -= at(a, p, column) * factor;
        }
    }

    // Row swaps made on the input become column swaps on the inverse, undone in reverse order.
    for (int step = kSize - 1; step >= 0; --step)
    {
        if (swaps[step].row != swaps[step].column)
            swapColumns(a, swaps[step].row, swaps[step].column);
    }
    return true;
}

}  // namespace

kmMat4* kmMat4Identity(kmMat4* pOut)
{
    zeroMatrix(pOut);
    pOut->mat[0] = pOut->mat[5] = pOut->mat[10] = pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn)
{
    if (pOut != pIn)
        *pOut = *pIn;
    return pOut;
}

kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2)
{
    // Column j of the product is the columns of m1 weighted by column j of m2.
    const float* m1 = pM1->mat;
    const float* m2 = pM2->mat;
    kmMat4 product;
    for (int j = 0; j < kSize; ++j)
    {
        const float* weights = m2 + kSize * j;
        for (int row = 0; row < kSize; ++row)
        {
            product.mat[row + kSize * j] = m1[row] * weights[0] + m1[row + 4] * weights[1]
                                         + m1[row + 8] * weights[2] + m1[row + 12] * weights[3];
        }
    }
    *pOut = product;
    return pOut;
}

kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM)
{
    kmMat4 inverse = *pM;
    if (!gaussj(inverse))
        return nullptr;
    *pOut = inverse;
    return pOut;
}

kmMat4* kmMat4Translation(kmMat4* pOut, float x, float y, float z)
{
    kmMat4Identity(pOut);
    pOut->mat[12] = x;
    pOut->mat[13] = y;
    pOut->mat[14] = z;
    return pOut;
}

kmMat4* kmMat4Scaling(kmMat4* pOut, float x, float y, float z)
{
    zeroMatrix(pOut);
    pOut->mat[0] = x;
    pOut->mat[5] = y;
    pOut->mat[10] = z;
    pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4RotationAxisAngle(kmMat4* pOut, const kmVec3* axis, float radians)
{
    kmVec3 n;
    kmVec3Normalize(&n, axis);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    const float x = n.x;
    const float y = n.y;
    const float z = n.z;

    float* m = pOut->mat;
    // Each group of four entries is one column. For axis (0, 0, 1) and 90 degrees, c = 0 and s =
    // 1, so column 0 is (0, 1, 0) and x maps onto y.
    m[0] = c + t * x * x;
    m[1] = t * x * y + s * z;
    m[2] = t * x * z - s * y;
    m[3] = 0.0f;
    m[4] = t * x * y - s * z;
    m[5] = c + t * y * y;
    m[6] = t * y * z + s * x;
    m[7] = 0.0f;
    m[8] = t * x * z + s * y;
    m[9] = t * y * z - s * x;
    m[10] = c + t * z * z;
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, float fovY, float aspect,
                                    float zNear, float zFar)
{
    // This is half the vertical field of view. For fovY 90 it is about 0.785 radians, whose
    // cotangent is about 1, so x is scaled by 1 / aspect and y by 1.
    const float r = kmDegreesToRadians(fovY * 0.5f);
    const float deltaZ = zFar - zNear;
    const double sine = std::sin(static_cast<double>(r));
    if (deltaZ == 0.0f || sine == 0.0 || aspect == 0.0f)
        return nullptr;

    const float cotangent = static_cast<float>(std::cos(static_cast<double>(r)) / sine);
    zeroMatrix(pOut);
    pOut->mat[0] = cotangent / aspect;
    pOut->mat[5] = cotangent;
    pOut->mat[10] = -(zFar + zNear) / deltaZ;
    // The -1 at row 3, column 2 makes w equal -z, which produces the perspective divide.
    pOut->mat[11] = -1.0f;
    pOut->mat[14] = -2.0f * zNear * zFar / deltaZ;
    return pOut;
}

kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, float left, float right,
                                     float bottom, float top, float nearVal, float farVal)
{
    zeroMatrix(pOut);
    // Maps left..right onto -1..1. For left 0 and right 480, mat[0] is 2/480 and mat[12] is -1, so
    // x = 0 goes to -1 and x = 480 goes to 1.
    pOut->mat[0] = 2.0f / (right - left);
    pOut->mat[5] = 2.0f / (top - bottom);
    pOut->mat[10] = -2.0f / (farVal - nearVal);
    pOut->mat[12] = -(right + left) / (right - left);
    pOut->mat[13] = -(top + bottom) / (top - bottom);
    pOut->mat[14] = -(farVal + nearVal) / (farVal - nearVal);
    pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter,
                     const kmVec3* pUp)
{
    kmVec3 f;
    // f points from the eye to the centre, s = f x up is the camera's right, and u = s x f is its
    // true up. pUp must therefore not be parallel to f.
    kmVec3Subtract(&f, pCenter, pEye);
    kmVec3Normalize(&f, &f);

    kmVec3 up;
    kmVec3Normalize(&up, pUp);

    kmVec3 s;
    kmVec3Cross(&s, &f, &up);
    kmVec3Normalize(&s, &s);

    kmVec3 u;
    kmVec3Cross(&u, &s, &f);

    zeroMatrix(pOut);
    float* m = pOut->mat;
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = -f.x;
    m[6] = -f.y;
    m[10] = -f.z;
    m[15] = 1.0f;

    kmMat4 translation;
    kmMat4Translation(&translation, -pEye->x, -pEye->y, -pEye->z);
    // Multiplying by the translation on the right moves the eye to the origin before the rotation
    // applies.
    return kmMat4Multiply(pOut, pOut, &translation);
}
