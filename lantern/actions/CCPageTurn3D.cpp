/*
 * Page-turn effect. Each update rolls the page's points over a cone whose tip slides down the y
 * axis and whose angle closes with time, writing new positions from each point's resting one.
 */
#include "actions/CCPageTurn3D.h"

#include <algorithm>
#include <cmath>

#include "actions/ccGridActionSupport.h"
#include "effects/CCGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCPageTurn3D* CCPageTurn3D::create(float duration, const CCSize& gridSize)
{
    return createAutoreleased(new CCPageTurn3D(), [&](CCPageTurn3D* p) { return p->initWithDuration(duration, gridSize); });
}

CCObject* CCPageTurn3D::copyWithZone(CCZone* pZone)
{
    return copyAs<CCPageTurn3D>(pZone, [this](CCPageTurn3D* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize); });
}

void CCPageTurn3D::update(float time)
{
    // The tip stays at y = −100 for the first quarter, then drops quadratically. At time 1, tt is
    // 0.75 and ay is −381.25.
    const float tt = std::max(0.0f, time - 0.25f);
    const float deltaAy = tt * tt * 500;
    const float ay = -100 - deltaAy;
    // theta goes from π/2 at time 0 to 0 at time 1 along a square root, for example π/4 at time
    // 0.25.
    const float deltaTheta = -static_cast<float>(M_PI_2) * sqrtf(time);
    const float theta = static_cast<float>(M_PI_2) + deltaTheta;
    const float sinTheta = sinf(theta);
    const float cosTheta = cosf(theta);
    movePoints(
        [&](int i, int j, ccVertex3F& v) {
            // R is the point's distance from the cone's tip at (0, ay).
            const float R = sqrtf(v.x * v.x + (v.y - ay) * (v.y - ay));
            // At the cone's tip (R = 0) and with the page fully turned (sin theta = 0) the formulas
            // divide by zero; their limits are used there.
            if (R > 0.0f && sinTheta != 0.0f)
            {
                const float r = R * sinTheta;
                // Clamping keeps the asin argument within range when rounding pushes the ratio
                // just past ±1.
                const float alpha = asinf(std::max(-1.0f, std::min(1.0f, v.x / R)));
                const float beta = alpha / sinTheta;
                const float cosBeta = cosf(beta);
                // A point rolled beyond half a turn is placed on the axis.
                v.x = beta <= M_PI ? r * sinf(beta) : 0.0f;
                v.y = R + ay - r * (1 - cosBeta) * sinTheta;
                v.z = r * (1 - cosBeta) * cosTheta / 7;
            }
            else if (R > 0.0f)
            {
                // With the page fully turned, the point lies flat on the y axis at its distance
                // from the tip.
                v.x = 0.0f;
                v.y = R + ay;
                v.z = 0.0f;
            }
            else
            {
                // At the tip only the depth is reset, and x and y keep their resting values.
                v.z = 0.0f;
            }
            // Depth never ends below 0.5, whichever branch ran.
            if (v.z < 0.5f)
            {
                v.z = 0.5f;
            }
        });
}

NS_CC_END
