#ifndef LANTERN_CCLAYER_H
#define LANTERN_CCLAYER_H

// A node that takes input: touches, the accelerometer and the back and menu keys, each
// switched on per layer and live while the layer is in the running scene. Each input can be
// handed to a Lua function through the script engine.

#include <climits>

#include "base_nodes/CCNode.h"
#include "keypad_dispatcher/CCKeypadDelegate.h"
#include "platform/CCAccelerometerDelegate.h"
#include "touch_dispatcher/CCTouchDelegate.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

NS_CC_BEGIN

class CCScriptEngineProtocol;
class CCScriptHandlerEntry;
class CCTouchScriptHandlerEntry;

class CC_DLL CCLayer : public CCNode,
                       public CCTouchDelegate,
                       public CCAccelerometerDelegate,
                       public CCKeypadDelegate
{
public:
    CCLayer();
    ~CCLayer() override;

    static CCLayer* create();
    // Window-sized, touch and accelerometer off.
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Without a script engine a layer claims every touch; with one, the script decides.
    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) override;

    void didAccelerate(CCAcceleration* pAccelerationValue) override;

    // A script handler decides first (single touches: targeted with its priority and
    // swallowing; multiple: standard at 0), then the touch mode (one by one: targeted,
    // swallowing, with the layer's priority; all at once: standard at 0).
    virtual void registerWithTouchDispatcher();
    // Takes effect the next time the layer registers.
    virtual void registerScriptTouchHandler(int nHandler, bool bIsMultiTouches = false,
                                            int nPriority = INT_MIN, bool bSwallowsTouches = false);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled();
    virtual void setTouchEnabled(bool value);
    // Re-registers a running, touch-enabled layer.
    virtual void setTouchMode(ccTouchesMode mode);
    virtual int getTouchMode();
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority();

    virtual bool isAccelerometerEnabled();
    virtual void setAccelerometerEnabled(bool value);
    // Only for an enabled, running layer.
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeypadEnabled();
    virtual void setKeypadEnabled(bool value);

    void registerScriptKeypadHandler(int nHandler);
    void unregisterScriptKeypadHandler();
    void registerScriptAccelerateHandler(int nHandler);
    void unregisterScriptAccelerateHandler();

    // Reach the script only when a keypad handler is registered.
    void keyBackClicked() override;
    void keyMenuClicked() override;

    CCTouchScriptHandlerEntry* getScriptTouchHandlerEntry() { return m_pScriptTouchHandlerEntry; }
    CCScriptHandlerEntry* getScriptKeypadHandlerEntry() { return m_pScriptKeypadHandlerEntry; }
    CCScriptHandlerEntry* getScriptAccelerateHandlerEntry() { return m_pScriptAccelerateHandlerEntry; }

protected:
    bool m_bTouchEnabled;
    bool m_bAccelerometerEnabled;
    bool m_bKeypadEnabled;

private:
    // The installed engine when the layer was built with one; else null.
    CCScriptEngineProtocol* ownScriptEngine();
    int executeScriptTouchHandler(int nEventType, CCTouch* pTouch);
    void executeScriptTouchesHandler(int nEventType, CCSet* pTouches);
    void executeScriptKeypadHandler(int nEventType);

    CCTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry;
    CCScriptHandlerEntry* m_pScriptKeypadHandlerEntry;
    CCScriptHandlerEntry* m_pScriptAccelerateHandlerEntry;
    int m_nTouchPriority;
    ccTouchesMode m_eTouchMode;
};

NS_CC_END

#endif
