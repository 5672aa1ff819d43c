#ifndef LANTERN_CCKEYPADDISPATCHER_H
#define LANTERN_CCKEYPADDISPATCHER_H

// The receivers of the back and menu keys, in registration order. This platform has neither
// key, so nothing is ever dispatched: registrations are only kept.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCArray;
class CCKeypadDelegate;

// Key codes handed to a layer's script keypad handler.
enum ccKeypadMSGType
{
    kTypeBackClicked = 1,
    kTypeMenuClicked,
};

class CC_DLL CCKeypadDispatcher : public CCObject
{
public:
    CCKeypadDispatcher();
    ~CCKeypadDispatcher() override;

    // Null is ignored. No duplicate check: a delegate added twice needs two removals.
    void addDelegate(CCKeypadDelegate* pDelegate);
    // The first registration of the delegate; null is ignored.
    void removeDelegate(CCKeypadDelegate* pDelegate);
    void forceAddDelegate(CCKeypadDelegate* pDelegate);
    void forceRemoveDelegate(CCKeypadDelegate* pDelegate);

private:
    CCArray* m_pDelegates;
};

NS_CC_END

#endif
