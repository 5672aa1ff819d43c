#ifndef LANTERN_CCORBITCAMERA_H
#define LANTERN_CCORBITCAMERA_H

// Moves its target's camera eye over a sphere about the origin of the camera's space: radius
// in units of the camera's z-eye distance, zenith angle Z and azimuth angle X in degrees,
// each changing by its delta over the duration. NaN for the radius or a start angle stands
// for the camera's own value when the action starts.

#include "actions/CCActionCamera.h"

NS_CC_BEGIN

class CC_DLL CCOrbitCamera : public CCActionCamera
{
public:
    CCOrbitCamera();

    static CCOrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX);
    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                          float deltaAngleX);

    // The target camera's eye relative to its centre, in spherical form: radius (in z-eye
    // units), zenith and azimuth (radians).
    void sphericalRadius(float* r, float* zenith, float* azimuth);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fRadius;
    float m_fDeltaRadius;
    float m_fAngleZ;
    float m_fDeltaAngleZ;
    float m_fAngleX;
    float m_fDeltaAngleX;
    float m_fRadZ;
    float m_fRadDeltaZ;
    float m_fRadX;
    float m_fRadDeltaX;
};

NS_CC_END

#endif
