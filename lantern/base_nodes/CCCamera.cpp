/*
 * Keeps the camera's eye, centre and up vectors together with a cached look-at matrix. The setters
 * mark the camera dirty, and locate rebuilds the matrix from the three vectors only then, before
 * multiplying it into the current GL matrix. restore, which the constructor also runs through
 * init, puts the eye a tiny distance up the z axis, looking at the origin with y up.
 */
#include "base_nodes/CCCamera.h"

#include <cfloat>

#include "cocoa/CCString.h"
#include "kazmath/GL/matrix.h"

NS_CC_BEGIN

namespace {

void fill(kmVec3& vector, float x, float y, float z)
{
    kmVec3Fill(&vector, x, y, z);
}

void read(const kmVec3& vector, float* pX, float* pY, float* pZ)
{
    // Null pointers skip their component, so a caller can read only the values it needs.
    if (pX)
        *pX = vector.x;
    if (pY)
        *pY = vector.y;
    if (pZ)
        *pZ = vector.z;
}

}

CCCamera::CCCamera()
{
    init();
}

CCCamera::~CCCamera()
{
}

void CCCamera::init()
{
    restore();
}

void CCCamera::restore()
{
    // getZEye gives FLT_EPSILON, so the eye sits just off the centre, and the two are never equal.
    fill(m_eye, 0.0f, 0.0f, getZEye());
    fill(m_center, 0.0f, 0.0f, 0.0f);
    fill(m_up, 0.0f, 1.0f, 0.0f);
    kmMat4Identity(&m_lookupMatrix);
    // Clean even though the matrix is identity, so until a setter runs, locate multiplies by
    // identity rather than by a look-at built from these vectors.
    m_bDirty = false;
}

const char* CCCamera::description()
{
    return CCString::createWithFormat("<CCCamera | center = (%.2f,%.2f,%.2f)>", m_center.x, m_center.y,
                                      m_center.z)
        ->getCString();
}

void CCCamera::setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ)
{
    fill(m_eye, fEyeX, fEyeY, fEyeZ);
    m_bDirty = true;
}

void CCCamera::setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ)
{
    fill(m_center, fCenterX, fCenterY, fCenterZ);
    m_bDirty = true;
}

void CCCamera::setUpXYZ(float fUpX, float fUpY, float fUpZ)
{
    fill(m_up, fUpX, fUpY, fUpZ);
    m_bDirty = true;
}

void CCCamera::getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ)
{
    read(m_eye, pEyeX, pEyeY, pEyeZ);
}

void CCCamera::getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ)
{
    read(m_center, pCenterX, pCenterY, pCenterZ);
}

void CCCamera::getUpXYZ(float* pUpX, float* pUpY, float* pUpZ)
{
    read(m_up, pUpX, pUpY, pUpZ);
}

void CCCamera::locate()
{
    if (m_bDirty)
    {
        // Rebuilt only when a setter or setDirty(true) has marked the camera, so an unchanged
        // camera costs one matrix multiply per draw.
        kmMat4LookAt(&m_lookupMatrix, &m_eye, &m_center, &m_up);
        m_bDirty = false;
    }
    kmGLMultMatrix(&m_lookupMatrix);
}

float CCCamera::getZEye()
{
    return FLT_EPSILON;
}

NS_CC_END
