#ifndef LANTERN_CCACTION_H
#define LANTERN_CCACTION_H

// Actions change a node over time: bound to a target, stepped once per frame by the action
// manager, asked whether they are done, and stopped. CCFiniteTimeAction adds a duration and
// reversal; CCSpeed runs another action at a different rate; CCFollow keeps a layer scrolled
// so that a followed node stays at the centre of the screen.

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCNode;
class CCActionInterval;

enum
{
    kCCActionTagInvalid = -1,
};

// The object a copyWithZone fills: the zone's object when a subclass is copying, otherwise
// a new T with one reference for the caller. Each copying class passes its own type, so a
// copy is always of the class that was copied.
template <typename T>
T* CCActionCopyTarget(CCZone* pZone)
{
    if (pZone && pZone->m_pCopyObject)
    {
        return static_cast<T*>(pZone->m_pCopyObject);
    }
    return new T();
}

// The copy of an action of class T: the zone's object or a new T, its Base part filled by
// Base's copyWithZone of the source, then init (copy) with the creation parameters.
template <typename T, typename Base, typename Init>
T* CCActionCopyWith(Base* pSource, CCZone* pZone, Init init)
{
    T* pCopy = CCActionCopyTarget<T>(pZone);
    CCZone zone(pCopy);
    pSource->Base::copyWithZone(&zone);
    init(pCopy);
    return pCopy;
}

class CC_DLL CCAction : public CCObject
{
public:
    CCAction();
    ~CCAction() override;

    // Copies the tag only; targets are never copied.
    CCObject* copyWithZone(CCZone* pZone) override;

    virtual bool isDone();
    // True while the work due by the progress last given is not all done: a repeat runs a
    // bounded share of its repetitions a step. A container holding such an action neither
    // stops it nor moves past it, and gives it its progress again at its next update; an
    // interval action is not done while it owes work. False here.
    virtual bool owesWork();
    virtual void startWithTarget(CCNode* pTarget);
    // Clears the target; the original target stays.
    virtual void stop();
    // Called by the action manager once per frame with the frame time in seconds.
    virtual void step(float dt);
    // Applies progress: 0 is the start, 1 the end.
    void update(float time) override;

    CCNode* getTarget() { return m_pTarget; }
    void setTarget(CCNode* pTarget) { m_pTarget = pTarget; }
    CCNode* getOriginalTarget() { return m_pOriginalTarget; }
    void setOriginalTarget(CCNode* pOriginalTarget);
    int getTag() { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }

protected:
    // The original target is retained: it is kept after the action stops, and a script that
    // keeps the action may ask for it after the node left every other owner. The target is
    // that node or null.
    CCNode* m_pOriginalTarget;
    CCNode* m_pTarget;
    int m_nTag;
};

class CC_DLL CCFiniteTimeAction : public CCAction
{
public:
    CCFiniteTimeAction() : m_fDuration(0.0f) {}

    float getDuration() { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

    // A new autoreleased action that undoes this one, or null where a class has none.
    virtual CCFiniteTimeAction* reverse();

protected:
    // Seconds; 0 for instant actions.
    float m_fDuration;
};

class CC_DLL CCSpeed : public CCAction
{
public:
    CCSpeed() : m_fSpeed(0.0f), m_pInnerAction(nullptr) {}
    ~CCSpeed() override;

    // Null, with a log line, for a null action.
    static CCSpeed* create(CCActionInterval* pAction, float fSpeed);
    bool initWithAction(CCActionInterval* pAction, float fSpeed);

    float getSpeed() { return m_fSpeed; }
    // Takes effect at the next step, also while the action runs.
    void setSpeed(float fSpeed) { m_fSpeed = fSpeed; }

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() override;
    // A speed around the inner action's reverse; null when the inner action has none.
    virtual CCSpeed* reverse();

protected:
    float m_fSpeed;
    CCActionInterval* m_pInnerAction;
};

class CC_DLL CCFollow : public CCAction
{
public:
    CCFollow();
    ~CCFollow() override;

    // The zero rect means no boundaries. Null, with a log line, for a null node.
    static CCFollow* create(CCNode* pFollowedNode, const CCRect& rect = CCRectZero);
    bool initWithTarget(CCNode* pFollowedNode, const CCRect& rect = CCRectZero);

    bool isBoundarySet() { return m_bBoundarySet; }
    // The misspelling is the scripts' name for it.
    void setBoudarySet(bool bValue) { m_bBoundarySet = bValue; }

    CCObject* copyWithZone(CCZone* pZone) override;
    // Moves the target; the time step is not used.
    void step(float dt) override;
    // True once the followed node has left the running scene.
    bool isDone() override;
    void stop() override;

protected:
    CCNode* m_pobFollowedNode;
    bool m_bBoundarySet;
    bool m_bBoundaryFullyCovered;
    // x is the width, y the height.
    CCPoint m_obHalfScreenSize;
    CCPoint m_obFullScreenSize;
    // Least and greatest x the target may take; greatest and least y.
    float m_fLeftBoundary;
    float m_fRightBoundary;
    float m_fTopBoundary;
    float m_fBottomBoundary;
};

NS_CC_END

#endif
