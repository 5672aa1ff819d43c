/*
 * A matrix stack kept as a heap array of kmMat4, with a top pointer into that array. A push copies
 * the item first and grows the array only afterwards. The item may therefore point into the same
 * storage, as it does when the current top is pushed.
 */
#include "kazmath/GL/mat4stack.h"

#include <algorithm>

namespace {

// Deep drawing trees seldom reallocate with these steps.
const int kInitialCapacity = 30;
const int kCapacityIncrement = 50;

// Adds 50 slots and copies the pushed matrices across. top must be re-pointed because the old
// array is freed.
void grow(km_mat4_stack* stack)
{
    const int capacity = stack->capacity + kCapacityIncrement;
    kmMat4* storage = new kmMat4[capacity];
    std::copy(stack->storage, stack->storage + stack->item_count, storage);
    delete[] stack->storage;
    stack->storage = storage;
    stack->capacity = capacity;
    stack->top = stack->item_count > 0 ? &storage[stack->item_count - 1] : nullptr;
}

}  // namespace

void km_mat4_stack_initialize(km_mat4_stack* stack)
{
    stack->storage = new kmMat4[kInitialCapacity];
    stack->capacity = kInitialCapacity;
    stack->item_count = 0;
    stack->top = nullptr;
}

void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item)
{
    // After a release, storage is null, so pushes are ignored until the stack is initialised
    // again.
    if (!stack || !stack->storage || !item)
        return;

    stack->storage[stack->item_count] = *item;
    stack->top = &stack->storage[stack->item_count];
    ++stack->item_count;
    if (stack->item_count >= stack->capacity)
        grow(stack);
}

void km_mat4_stack_pop(km_mat4_stack* stack, kmMat4* pOut)
{
    (void)pOut;
    if (!stack || stack->item_count <= 0)
        return;

    --stack->item_count;
    stack->top = stack->item_count > 0 ? &stack->storage[stack->item_count - 1] : nullptr;
}

void km_mat4_stack_release(km_mat4_stack* stack)
{
    delete[] stack->storage;
    stack->storage = nullptr;
    stack->capacity = 0;
    stack->item_count = 0;
    stack->top = nullptr;
}
