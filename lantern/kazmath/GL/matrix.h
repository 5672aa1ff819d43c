#ifndef LANTERN_KAZMATH_GL_MATRIX_H
#define LANTERN_KAZMATH_GL_MATRIX_H

// Software replacements for the fixed-function matrix stacks of GL ES 1: model-view,
// projection and texture. Process-wide state for the main thread only. Each new
// matrix multiplies on the right, so the transform applied last in code acts first.

#include "kazmath/GL/mat4stack.h"

const unsigned int KM_GL_MODELVIEW = 0x1700;
const unsigned int KM_GL_PROJECTION = 0x1701;
const unsigned int KM_GL_TEXTURE = 0x1702;

// Other mode values change nothing.
void kmGLMatrixMode(unsigned int mode);
void kmGLPushMatrix();
// Popping a stack's last matrix is refused, so a top always exists.
void kmGLPopMatrix();
void kmGLLoadIdentity();
void kmGLLoadMatrix(const kmMat4* pIn);
void kmGLMultMatrix(const kmMat4* pIn);
void kmGLTranslatef(float x, float y, float z);
void kmGLRotatef(float angle, float x, float y, float z);
void kmGLScalef(float x, float y, float z);
// Other mode values leave pOut untouched.
void kmGLGetMatrix(unsigned int mode, kmMat4* pOut);
// Projection times model-view: what a vertex at the current transform lands on in clip space.
void kmGLGetMVPMatrix(kmMat4* pOut);
// The next initialising call rebuilds all three stacks with an identity each.
void kmGLFreeAll();

#endif
