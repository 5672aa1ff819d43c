#ifndef LANTERN_CCCAMERA_H
#define LANTERN_CCCAMERA_H

// An optional eye/centre/up viewpoint that a node applies after its own transform when it
// draws. Created on the node's first getCamera; moved by the camera actions.

#include "cocoa/CCObject.h"
#include "kazmath/mat4.h"
#include "kazmath/vec3.h"

NS_CC_BEGIN

class CC_DLL CCCamera : public CCObject
{
public:
    CCCamera();
    ~CCCamera() override;

    void init();
    // Back to the initial eye, centre and up, with an identity look-at matrix.
    void restore();

    // "<CCCamera | center = (%.2f,%.2f,%.2f)>", the text of an autoreleased string.
    const char* description();

    void setDirty(bool bValue) { m_bDirty = bValue; }
    bool isDirty() { return m_bDirty; }

    void setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ);
    void setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ);
    void setUpXYZ(float fUpX, float fUpY, float fUpZ);
    void getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ);
    void getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ);
    void getUpXYZ(float* pUpX, float* pUpY, float* pUpZ);

    // Rebuilds the look-at matrix when dirty, then multiplies the current matrix by it.
    void locate();

    // The eye distance of the initial values.
    static float getZEye();

protected:
    kmVec3 m_eye;
    kmVec3 m_center;
    kmVec3 m_up;
    bool m_bDirty;
    kmMat4 m_lookupMatrix;
};

NS_CC_END

#endif
