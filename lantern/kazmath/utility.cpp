/*
 * Squares a float and converts degrees to radians with a fixed factor.
 */
#include "kazmath/utility.h"

namespace {

const float kDegreesToRadiansFactor = 0.017453f;

}  // namespace

float kmSQR(float s)
{
    return s * s;
}

float kmDegreesToRadians(float degrees)
{
    return degrees * kDegreesToRadiansFactor;
}
