#ifndef LANTERN_CCANIMATE_H
#define LANTERN_CCANIMATE_H

// Plays a sprite-frame animation on a sprite: each frame is shown when its share of the loop
// has passed. A target that is no sprite stays as it is.

#include <vector>

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CCAnimation;
class CCSpriteFrame;

class CC_DLL CCAnimate : public CCActionInterval
{
public:
    CCAnimate();
    ~CCAnimate() override;

    // Null, with a log line, for a null animation.
    static CCAnimate* create(CCAnimation* pAnimation);
    bool initWithAnimation(CCAnimation* pAnimation);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    // The frames from the last to the first.
    CCActionInterval* reverse() override;

    virtual CCAnimation* getAnimation() { return m_pAnimation; }
    virtual void setAnimation(CCAnimation* pAnimation);

protected:
    // Starts the loop progress t is in, when it is a later one; the place within that loop.
    float placeInLoop(float t);

    CCAnimation* m_pAnimation;
    // The fraction of one loop after which each frame is shown; 0 for the first.
    std::vector<float> m_splitTimes;
    int m_nNextFrame;
    CCSpriteFrame* m_pOrigFrame;
    unsigned int m_uExecutedLoops;
};

NS_CC_END

#endif
