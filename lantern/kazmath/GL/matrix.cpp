/*
 * One global state holds three matrix stacks and a pointer to the current one. Most entry points
 * call lazyInitialize first, which gives each stack a single identity matrix and selects
 * model-view. After that, every operation reads or changes the current stack's top. kmGLFreeAll
 * releases all three stacks and clears the flag, so the next initialising call starts over.
 */
#include "kazmath/GL/matrix.h"

#include "kazmath/utility.h"
#include "kazmath/vec3.h"

namespace {

struct MatrixState
{
    km_mat4_stack modelview;
    km_mat4_stack projection;
    km_mat4_stack texture;
    km_mat4_stack* current;
    bool initialized;
};

MatrixState g_state = {};

// An unknown mode gives null, which each caller treats as a no-op.
km_mat4_stack* stackForMode(unsigned int mode)
{
    switch (mode)
    {
    case KM_GL_MODELVIEW:
        return &g_state.modelview;
    case KM_GL_PROJECTION:
        return &g_state.projection;
    case KM_GL_TEXTURE:
        return &g_state.texture;
    default:
        return nullptr;
    }
}

// The identity pushed here becomes the bottom matrix, which kmGLPopMatrix never removes.
void initializeStack(km_mat4_stack* stack)
{
    kmMat4 identity;
    kmMat4Identity(&identity);
    km_mat4_stack_initialize(stack);
    km_mat4_stack_push(stack, &identity);
}

void lazyInitialize()
{
    if (g_state.initialized)
        return;
    initializeStack(&g_state.modelview);
    initializeStack(&g_state.projection);
    initializeStack(&g_state.texture);
    g_state.current = &g_state.modelview;
    g_state.initialized = true;
}

// The current stack's top, or null before initialisation. Translate, rotate, scale
// and pop do not initialise: the director's start-up has done it.
kmMat4* currentTop()
{
    // current is null until lazyInitialize runs, and becomes null again after kmGLFreeAll.
    return g_state.current ? g_state.current->top : nullptr;
}

// The product is written back in place as top = top * pIn.
void multiplyCurrentTop(const kmMat4* pIn)
{
    kmMat4* top = currentTop();
    if (top && pIn)
        kmMat4Multiply(top, top, pIn);
}

}  // namespace

void kmGLMatrixMode(unsigned int mode)
{
    lazyInitialize();
    if (km_mat4_stack* stack = stackForMode(mode))
        g_state.current = stack;
}

void kmGLPushMatrix()
{
    lazyInitialize();
    // Pushes a copy of the current top, so later changes touch only the copy and a pop brings back
    // the earlier matrix.
    km_mat4_stack_push(g_state.current, g_state.current->top);
}

void kmGLPopMatrix()
{
    // The bottom matrix stays, so every later call still finds a top.
    if (!g_state.current || g_state.current->item_count <= 1)
        return;
    km_mat4_stack_pop(g_state.current, nullptr);
}

void kmGLLoadIdentity()
{
    lazyInitialize();
    // Overwrites the top in place rather than pushing a new one.
    kmMat4Identity(g_state.current->top);
}

void kmGLLoadMatrix(const kmMat4* pIn)
{
    lazyInitialize();
    if (pIn)
        kmMat4Assign(g_state.current->top, pIn);
}

void kmGLMultMatrix(const kmMat4* pIn)
{
    lazyInitialize();
    multiplyCurrentTop(pIn);
}

void kmGLTranslatef(float x, float y, float z)
{
    kmMat4 translation;
    multiplyCurrentTop(kmMat4Translation(&translation, x, y, z));
}

void kmGLRotatef(float angle, float x, float y, float z)
{
    kmVec3 axis;
    kmVec3Fill(&axis, x, y, z);
    kmMat4 rotation;
    multiplyCurrentTop(kmMat4RotationAxisAngle(&rotation, &axis, kmDegreesToRadians(angle)));
}

void kmGLScalef(float x, float y, float z)
{
    kmMat4 scaling;
    multiplyCurrentTop(kmMat4Scaling(&scaling, x, y, z));
}

void kmGLGetMatrix(unsigned int mode, kmMat4* pOut)
{
    lazyInitialize();
    const km_mat4_stack* stack = stackForMode(mode);
    if (stack && pOut)
        kmMat4Assign(pOut, stack->top);
}

void kmGLGetMVPMatrix(kmMat4* pOut)
{
    // A null pOut is checked here because both reads go into locals and only the product is
    // written out.
    if (!pOut)
        return;
    kmMat4 projection;
    kmMat4 modelView;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    kmMat4Multiply(pOut, &projection, &modelView);
}

void kmGLFreeAll()
{
    km_mat4_stack_release(&g_state.modelview);
    km_mat4_stack_release(&g_state.projection);
    km_mat4_stack_release(&g_state.texture);
    g_state.current = nullptr;
    g_state.initialized = false;
}
