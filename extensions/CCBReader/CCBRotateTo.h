#ifndef LANTERN_EXT_CCBROTATETO_H
#define LANTERN_EXT_CCBROTATETO_H

// Turns its target to an angle the long way if need be: from 350 to 10 degrees it turns 340
// degrees back, never the 20 forward, since timelines are drawn with that in mind. The X and
// Y forms turn the other rotation fields the same way.

#include "actions/CCActionInterval.h"
#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_EXT_BEGIN

class CC_DLL CCBRotateTo : public lantern::CCActionInterval
{
public:
    CCBRotateTo() : m_fStartAngle(0), m_fDstAngle(0), m_fDiffAngle(0) {}

    static CCBRotateTo* create(float fDuration, float fAngle);
    bool initWithDuration(float fDuration, float fAngle);

    lantern::CCObject* copyWithZone(lantern::CCZone* pZone) override;
    void startWithTarget(lantern::CCNode* pNode) override;
    void update(float t) override;

protected:
    // The rotation field this action turns.
    virtual float angleOf(lantern::CCNode* pNode);
    virtual void setAngleOf(lantern::CCNode* pNode, float fAngle);

    template <typename T>
    static T* createTurn(float fDuration, float fAngle)
    {
        return lantern::createAutoreleased(new T(), [&](T* p) { return p->initWithDuration(fDuration, fAngle); });
    }
    template <typename T>
    lantern::CCObject* copyTurnAs(lantern::CCZone* pZone)
    {
        return copyAs<T>(pZone, [this](T* pCopy) { pCopy->initWithDuration(m_fDuration, m_fDstAngle); });
    }

    float m_fStartAngle;
    float m_fDstAngle;
    float m_fDiffAngle;
};

// The same turn of another rotation field: T is the class that turns it.
template <typename T, float (lantern::CCNode::*Get)(), void (lantern::CCNode::*Set)(float)>
class CCBRotateFieldTo : public CCBRotateTo
{
public:
    static T* create(float fDuration, float fAngle) { return createTurn<T>(fDuration, fAngle); }

    lantern::CCObject* copyWithZone(lantern::CCZone* pZone) override { return copyTurnAs<T>(pZone); }

protected:
    float angleOf(lantern::CCNode* pNode) override { return (pNode->*Get)(); }
    void setAngleOf(lantern::CCNode* pNode, float fAngle) override { (pNode->*Set)(fAngle); }
};

NS_CC_EXT_END

#endif
