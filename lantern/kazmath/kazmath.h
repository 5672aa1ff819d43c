#ifndef LANTERN_KAZMATH_KAZMATH_H
#define LANTERN_KAZMATH_KAZMATH_H

// The engine's small matrix library: vectors, 4x4 matrices and the matrix stacks.

#include "kazmath/utility.h"
#include "kazmath/vec3.h"
#include "kazmath/vec4.h"
#include "kazmath/mat4.h"
#include "kazmath/GL/mat4stack.h"
#include "kazmath/GL/matrix.h"

#endif
