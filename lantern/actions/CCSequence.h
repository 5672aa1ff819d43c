#ifndef LANTERN_CCSEQUENCE_H
#define LANTERN_CCSEQUENCE_H

// Runs two actions one after the other; longer lists nest pairs. The first action's share of
// the duration decides which of the two a progress value drives.

#include <cstdarg>

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CCArray;

class CC_DLL CCSequence : public CCActionInterval
{
public:
    CCSequence();
    ~CCSequence() override;

    // Null, with a log line, when either action is null.
    static CCSequence* createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);
    // A list ended by null; null when the first action is null.
    static CCSequence* create(CCFiniteTimeAction* pAction1, ...);
    static CCSequence* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    // Null for an empty array, and with a log line for one that holds anything but
    // finite-time actions.
    static CCSequence* create(CCArray* arrayOfActions);

    bool initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    bool owesWork() override;
    // Null, with a log line, when either action has no reverse.
    CCActionInterval* reverse() override;

protected:
    // Runs the first action to its end and stops it; false, leaving it running, while it
    // owes work: the second action waits for it.
    bool finishFirst();

    CCFiniteTimeAction* m_pActions[2];
    // The fraction of the duration after which the second action takes over.
    float m_split;
    // The action updated last: 0 or 1, -1 before the first update.
    int m_last;
};

NS_CC_END

#endif
