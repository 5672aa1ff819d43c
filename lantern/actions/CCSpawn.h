#ifndef LANTERN_CCSPAWN_H
#define LANTERN_CCSPAWN_H

// Runs two actions at the same time; the shorter one is padded with a delay so that both
// see the same progress. Longer lists nest pairs.

#include <cstdarg>

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CCArray;

class CC_DLL CCSpawn : public CCActionInterval
{
public:
    CCSpawn();
    ~CCSpawn() override;

    // Null, with a log line, when either action is null.
    static CCSpawn* createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);
    // A list ended by null; null when the first action is null.
    static CCSpawn* create(CCFiniteTimeAction* pAction1, ...);
    static CCSpawn* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    // Null for an empty array, and with a log line for one that holds anything but
    // finite-time actions.
    static CCSpawn* create(CCArray* arrayOfActions);

    bool initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    bool owesWork() override;
    // Null, with a log line, when either action has no reverse.
    CCActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pOne;
    CCFiniteTimeAction* m_pTwo;
    // The last update was at the end.
    bool m_bAtEnd;
};

NS_CC_END

#endif
