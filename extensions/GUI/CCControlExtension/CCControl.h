#ifndef LANTERN_EXT_CCCONTROL_H
#define LANTERN_EXT_CCCONTROL_H

// The base of the GUI controls: state flags, and the control events each sent to native
// target-action pairs and to at most one script handler per event. Main thread only.

#include <map>

#include "GUI/CCControlExtension/CCInvocation.h"
#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"

namespace lantern {
class CCArray;
class CCDictionary;
class CCTouch;
}

NS_CC_EXT_BEGIN

enum
{
    CCControlEventTouchDown = 1 << 0,
    CCControlEventTouchDragInside = 1 << 1,
    CCControlEventTouchDragOutside = 1 << 2,
    CCControlEventTouchDragEnter = 1 << 3,
    CCControlEventTouchDragExit = 1 << 4,
    CCControlEventTouchUpInside = 1 << 5,
    CCControlEventTouchUpOutside = 1 << 6,
    CCControlEventTouchCancel = 1 << 7,
    CCControlEventValueChanged = 1 << 8,
};

// Bits at and above this one are never dispatched.
static const int kControlEventTotalNumber = 9;

typedef unsigned int CCControlState;
enum
{
    CCControlStateNormal = 1 << 0,
    CCControlStateHighlighted = 1 << 1,
    CCControlStateDisabled = 1 << 2,
    CCControlStateSelected = 1 << 3,
};

class CC_DLL CCControl : public lantern::CCLayerRGBA
{
public:
    CCControl();
    ~CCControl() override;

    static CCControl* create();

    virtual CCControlState getState() const { return m_eState; }
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() { return m_bSelected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() { return m_bHighlighted; }
    virtual void needsLayout() {}
    // Each set bit, lowest first: its native pairs, then the script handler under that bit.
    virtual void sendActionsForControlEvents(CCControlEvent controlEvents);
    virtual void addTargetWithActionForControlEvents(lantern::CCObject* target, SEL_CCControlHandler action,
                                                     CCControlEvent controlEvents);
    virtual void removeTargetWithActionForControlEvents(lantern::CCObject* target, SEL_CCControlHandler action,
                                                        CCControlEvent controlEvents);
    virtual lantern::CCPoint getTouchLocation(lantern::CCTouch* touch);
    virtual bool isTouchInside(lantern::CCTouch* touch);

    bool hasVisibleParents();

    // A replaced or removed handler id is released from the script engine: scripts that
    // re-register would otherwise grow its registry for good.
    void addHandleOfControlEvent(int handler, CCControlEvent controlEvent);
    void removeHandleOfControlEvent(CCControlEvent controlEvent);
    int getHandleOfControlEvent(CCControlEvent controlEvent);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

protected:
    void addTargetWithActionForControlEvent(lantern::CCObject* target, SEL_CCControlHandler action,
                                            CCControlEvent controlEvent);
    void removeTargetWithActionForControlEvent(lantern::CCObject* target, SEL_CCControlHandler action,
                                               CCControlEvent controlEvent);
    lantern::CCArray* dispatchListforControlEvent(CCControlEvent controlEvent);

    bool m_bOpacityModifyRGB = false;
    CCControlState m_eState = CCControlStateNormal;
    bool m_bEnabled = false;
    bool m_bSelected = false;
    bool m_bHighlighted = false;

private:
    // The handler kept under that single event, with an empty string, the control and the event.
    void sendToScriptHandler(CCControlEvent event);
    void releaseHandlerIfUnused(int handler);

    lantern::CCDictionary* m_pDispatchTable = nullptr;
    std::map<int, int> m_mapHandleOfControlEvent;
};

NS_CC_EXT_END

#endif
