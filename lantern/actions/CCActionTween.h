#ifndef LANTERN_CCACTIONTWEEN_H
#define LANTERN_CCACTIONTWEEN_H

// Feeds a named value, from one number to another over the duration, to a target that
// implements CCActionTweenDelegate; any other target is left alone.

#include <string>

#include "actions/CCActionInterval.h"
#include "actions/CCActionTweenDelegate.h"

NS_CC_BEGIN

class CC_DLL CCActionTween : public CCActionInterval
{
public:
    CCActionTween();

    static CCActionTween* create(float aDuration, const char* key, float from, float to);
    bool initWithDuration(float aDuration, const char* key, float from, float to);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // The delegate gets to - delta * (1 - t): exactly from at 0 and to at 1.
    void update(float dt) override;
    CCActionInterval* reverse() override;

protected:
    std::string m_strKey;
    float m_fFrom;
    float m_fTo;
    float m_fDelta;
};

NS_CC_END

#endif
