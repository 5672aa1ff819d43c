#ifndef LANTERN_CCSHAKY3D_H
#define LANTERN_CCSHAKY3D_H

// Shakes every point by whole random offsets, drawn anew on every update. A range of 0 or
// below moves nothing.

#include "actions/CCGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCShaky3D : public CCGrid3DAction
{
public:
    CCShaky3D()
        : m_nRandrange(0)
        , m_bShakeZ(false)
    {
    }

    static CCShaky3D* create(float duration, const CCSize& gridSize, int range, bool shakeZ);
    using CCGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, const CCSize& gridSize, int range, bool shakeZ);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    int m_nRandrange;
    bool m_bShakeZ;
};

NS_CC_END

#endif
