#ifndef LANTERN_CCTOUCHDISPATCHER_H
#define LANTERN_CCTOUCHDISPATCHER_H

// Hands the touches of each GL view event to the registered touch delegates: targeted ones
// first, by ascending priority, each touch at a time (they may claim and swallow it), then
// standard ones with the set of touches nobody swallowed. Changes made during a dispatch
// wait for its end.

#include "cocoa/CCObject.h"
#include "platform/EGLTouchDelegate.h"

NS_CC_BEGIN

class CCArray;
class CCTouch;
class CCTouchDelegate;
class CCTouchHandler;
struct ccCArray;

// How a layer registers for touches: standard (all at once) or targeted (one by one).
enum ccTouchesMode
{
    kCCTouchesAllAtOnce,
    kCCTouchesOneByOne,
};

class CC_DLL CCTouchDispatcher : public CCObject, public EGLTouchDelegate
{
public:
    CCTouchDispatcher();
    ~CCTouchDispatcher() override;

    // Dispatch on, empty lists.
    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    // Touches that end while dispatch is off never reach their receivers: switching it on
    // again cancels the claims on those touches (claims on touches still down are kept).
    void setDispatchEvents(bool bDispatchEvents);

    // A delegate is registered at most once per list; the first registration wins.
    void addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority);
    void addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    // From both lists; null is ignored.
    void removeDelegate(CCTouchDelegate* pDelegate);
    void removeAllDelegates();
    // Re-sorts both lists; a delegate without a registration is ignored.
    void setPriority(int nPriority, CCTouchDelegate* pDelegate);
    // The targeted registration first, then the standard one; null when there is none.
    CCTouchHandler* findHandler(CCTouchDelegate* pDelegate);

    // One dispatch with phase index 0 (began) to 3 (cancelled).
    void touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);

    void touchesBegan(CCSet* touches, CCEvent* pEvent) override;
    void touchesMoved(CCSet* touches, CCEvent* pEvent) override;
    void touchesEnded(CCSet* touches, CCEvent* pEvent) override;
    void touchesCancelled(CCSet* touches, CCEvent* pEvent) override;

protected:
    void forceAddHandler(CCTouchHandler* pHandler, CCArray* pArray);
    void forceRemoveDelegate(CCTouchDelegate* pDelegate);
    void rearrangeHandlers(CCArray* pArray);
    CCTouchHandler* findHandler(CCArray* pArray, CCTouchDelegate* pDelegate);

private:
    void noteTouchesEndedWhileOff(CCSet* touches);
    void cancelTouchesEndedWhileOff();

    // Retained; the touches that ended or were cancelled while dispatch was off.
    CCSet* m_pTouchesEndedWhileOff = nullptr;
    void addHandler(CCTouchHandler* pHandler, CCArray* pArray);
    // Phase began: ccTouchBegan decides the claim. Other phases reach claimers only.
    // True when the handler took part, so its swallow flag applies.
    bool deliverTargeted(CCTouchHandler* pHandler, CCTouch* pTouch, CCEvent* pEvent, int phase);
    void deliverStandard(CCSet* pTouches, CCEvent* pEvent, int phase);
    void applyDeferredChanges();

    CCArray* m_pTargetedHandlers;
    CCArray* m_pStandardHandlers;
    bool m_bLocked;
    bool m_bToAdd;
    bool m_bToRemove;
    CCArray* m_pHandlersToAdd;
    // Delegates, not retained.
    ccCArray* m_pHandlersToRemove;
    bool m_bToQuit;
    bool m_bDispatchEvents;
    int m_phaseCodes[4];
};

NS_CC_END

#endif
