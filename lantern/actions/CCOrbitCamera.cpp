/*
 * Orbit of the target's camera eye. startWithTarget fills any NaN parameter from the camera's
 * current eye through sphericalRadius, then converts the start angles to radians. Each update
 * places the eye at the radius and angles reached at that time, converted to Cartesian
 * coordinates. The deltas are turned into radians once, at init.
 */
#include "actions/CCOrbitCamera.h"

#include <cfloat>
#include <cmath>

#include "base_nodes/CCCamera.h"
#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// Factors to convert between degrees and radians, and π, all in single precision.
const float kDegreesToRadians = 0.017453292f;
const float kRadiansToDegrees = 57.29578f;
const float kPi = 3.1415927f;

}

CCOrbitCamera::CCOrbitCamera()
    : m_fRadius(0.0f)
    , m_fDeltaRadius(0.0f)
    , m_fAngleZ(0.0f)
    , m_fDeltaAngleZ(0.0f)
    , m_fAngleX(0.0f)
    , m_fDeltaAngleX(0.0f)
    , m_fRadZ(0.0f)
    , m_fRadDeltaZ(0.0f)
    , m_fRadX(0.0f)
    , m_fRadDeltaX(0.0f)
{
}

CCOrbitCamera* CCOrbitCamera::create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                     float angleX, float deltaAngleX)
{
    return createAutoreleased(new CCOrbitCamera(), [&](CCOrbitCamera* p) {
        return p->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
    });
}

bool CCOrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                     float angleX, float deltaAngleX)
{
    if (!CCActionInterval::initWithDuration(t))
    {
        return false;
    }
    m_fRadius = radius;
    m_fDeltaRadius = deltaRadius;
    m_fAngleZ = angleZ;
    m_fDeltaAngleZ = deltaAngleZ;
    m_fAngleX = angleX;
    m_fDeltaAngleX = deltaAngleX;
    // Only the deltas are converted here, because the start angles may still be NaN and are
    // converted at start.
    m_fRadDeltaZ = deltaAngleZ * kDegreesToRadians;
    m_fRadDeltaX = deltaAngleX * kDegreesToRadians;
    return true;
}

CCObject* CCOrbitCamera::copyWithZone(CCZone* pZone)
{
    return copyAs<CCOrbitCamera>(pZone, [this](CCOrbitCamera* pCopy) {
        pCopy->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ, m_fAngleX,
                                m_fDeltaAngleX);
    });
}

void CCOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth)
{
    if (!m_pTarget)
    {
        // Without a target, the outputs are left as they were.
        return;
    }
    float ex, ey, ez, cx, cy, cz;
    CCCamera* pCamera = m_pTarget->getCamera();
    pCamera->getEyeXYZ(&ex, &ey, &ez);
    pCamera->getCenterXYZ(&cx, &cy, &cz);

    const float x = ex - cx;
    const float y = ey - cy;
    const float z = ez - cz;

    // r is the eye's distance from the centre, and s is that distance within the x-y plane.
    float r = sqrtf(x * x + y * y + z * z);
    float s = sqrtf(x * x + y * y);
    // s is 0 when the eye is straight above or below the centre. Epsilon keeps y / s finite, and 0
    // / ε is 0.
    if (s == 0.0f)
    {
        s = FLT_EPSILON;
    }
    // r is 0 when the eye and the centre meet, and epsilon keeps z / r finite. asinf covers only
    // −90° to 90°, so for x < 0 the azimuth is reflected to π − asin; an offset of (−1, 0, 0)
    // gives π.
    if (r == 0.0f)
    {
        r = FLT_EPSILON;
    }

    *zenith = acosf(z / r);
    *azimuth = x < 0 ? kPi - asinf(y / s) : asinf(y / s);
    *newRadius = r / CCCamera::getZEye();
}

void CCOrbitCamera::startWithTarget(CCNode* pTarget)
{
    CCActionCamera::startWithTarget(pTarget);
    if (!pTarget)
    {
        return;
    }
    // Starting values, in case sphericalRadius writes nothing.
    float r = 0.0f, zenith = 0.0f, azimuth = 0.0f;
    sphericalRadius(&r, &zenith, &azimuth);
    // A NaN parameter is replaced by the camera's own value and kept. Later restarts and copies
    // therefore use the first value found, not NaN.
    if (std::isnan(m_fRadius))
    {
        m_fRadius = r;
    }
    if (std::isnan(m_fAngleZ))
    {
        m_fAngleZ = zenith * kRadiansToDegrees;
    }
    if (std::isnan(m_fAngleX))
    {
        m_fAngleX = azimuth * kRadiansToDegrees;
    }
    m_fRadZ = m_fAngleZ * kDegreesToRadians;
    m_fRadX = m_fAngleX * kDegreesToRadians;
}

void CCOrbitCamera::update(float time)
{
    if (!m_pTarget)
    {
        return;
    }
    // The radius is stored in z-eye units, so it is scaled back to a distance here.
    const float r = (m_fRadius + m_fDeltaRadius * time) * CCCamera::getZEye();
    const float za = m_fRadZ + m_fRadDeltaZ * time;
    const float xa = m_fRadX + m_fRadDeltaX * time;

    // Spherical to Cartesian: zenith 90° with azimuth 0 puts the eye at (r, 0, 0), and zenith 0
    // puts it at (0, 0, r).
    const float i = sinf(za) * cosf(xa) * r;
    const float j = sinf(za) * sinf(xa) * r;
    const float k = cosf(za) * r;
    m_pTarget->getCamera()->setEyeXYZ(i, j, k);
}

NS_CC_END
