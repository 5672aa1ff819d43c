#ifndef LANTERN_CCLENS3D_H
#define LANTERN_CCLENS3D_H

// A lens over a circle of the picture: points inside it are lifted (or, concave, sunk) in
// depth. It is computed again only after its position changes.

#include "actions/CCGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCLens3D : public CCGrid3DAction
{
public:
    CCLens3D()
        : m_fRadius(0.0f)
        , m_fLensEffect(0.7f)
        , m_bConcave(false)
        , m_bDirty(true)
    {
    }

    static CCLens3D* create(float duration, const CCSize& gridSize, const CCPoint& position, float radius);
    using CCGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position, float radius);

    float getLensEffect() { return m_fLensEffect; }
    // Taken at the next update that recomputes the lens.
    void setLensEffect(float lensEffect) { m_fLensEffect = lensEffect; }
    void setConcave(bool concave) { m_bConcave = concave; }
    const CCPoint& getPosition() { return m_position; }
    // Marks the lens for recomputing only when the point differs.
    void setPosition(const CCPoint& position);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    CCPoint m_position;
    float m_fRadius;
    float m_fLensEffect;
    bool m_bConcave;
    bool m_bDirty;
};

NS_CC_END

#endif
