#ifndef LANTERN_CCTOUCHDELEGATE_H
#define LANTERN_CCTOUCHDELEGATE_H

// A receiver of touches from the touch dispatcher. Targeted registrations get one touch at a
// time (a true ccTouchBegan claims it); standard ones get the set of each event. Every
// delegate is also a CCObject, which its registration keeps alive.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCTouch;
class CCEvent;
class CCSet;

class CC_DLL CCTouchDelegate
{
public:
    virtual ~CCTouchDelegate() {}

    // True claims the touch: its later phases come to this delegate.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) { return false; }
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) {}
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) {}
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) {}

    virtual void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) {}
    virtual void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) {}
    virtual void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) {}
    virtual void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) {}
};

NS_CC_END

#endif
