#ifndef LANTERN_KAZMATH_GL_MAT4STACK_H
#define LANTERN_KAZMATH_GL_MAT4STACK_H

// A growable stack of 4x4 matrices, the storage behind each matrix mode.

#include "kazmath/mat4.h"

struct km_mat4_stack
{
    int capacity;    // matrices the storage holds
    int item_count;  // matrices pushed
    kmMat4* top;     // the last pushed matrix, null when empty
    kmMat4* storage;
};

void km_mat4_stack_initialize(km_mat4_stack* stack);
// Grows the storage whenever it becomes full, so a free slot always remains.
void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item);
// Refused on an empty stack. pOut is not written: callers read the new top instead.
void km_mat4_stack_pop(km_mat4_stack* stack, kmMat4* pOut);
void km_mat4_stack_release(km_mat4_stack* stack);

#endif
