#ifndef LANTERN_KAZMATH_UTILITY_H
#define LANTERN_KAZMATH_UTILITY_H

// Scalar helpers of the matrix library.

float kmSQR(float s);

// The factor is 0.017453, a little below pi/180, on purpose: matrix-stack results
// depend on it. Node transforms convert with their own, exact factor.
float kmDegreesToRadians(float degrees);

#endif
