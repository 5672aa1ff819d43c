#ifndef LANTERN_EXT_CCSCROLLVIEW_H
#define LANTERN_EXT_CCSCROLLVIEW_H

// A layer that shows a fixed-size window, the view, onto a larger container node: one finger
// drags the container, with deceleration after release and an elastic bounce back inside the
// limits; two fingers pinch-zoom it. Drawing is clipped to the view rectangle with the
// scissor test, narrowed to any enclosing scroll view's rectangle.

#include <map>
#include <string>

#include "actions/CCActionTweenDelegate.h"
#include "GUI/CCScrollView/CCScrollViewDelegate.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

NS_CC_EXT_BEGIN

enum CCScrollViewDirection
{
    kCCScrollViewDirectionNone = -1,
    kCCScrollViewDirectionHorizontal = 0,
    kCCScrollViewDirectionVertical,
    kCCScrollViewDirectionBoth
};

// Script handler kinds of a scroll view; the table view adds kinds 2 to 8.
enum
{
    kScrollViewScroll = 0,
    kScrollViewZoom,
};

class CC_DLL CCScrollView : public CCLayer, public CCActionTweenDelegate
{
public:
    CCScrollView();
    ~CCScrollView() override;

    // 200 x 200 with a new empty layer as container.
    static CCScrollView* create();
    static CCScrollView* create(CCSize size, CCNode* container = nullptr);

    bool init() override;
    // Without a container the view makes a new empty layer its container.
    virtual bool initWithViewSize(CCSize size, CCNode* container = nullptr);

    void registerWithTouchDispatcher() override;

    // Animated: a move over 0.15 s. Otherwise, with bounce off, each axis is clamped into
    // the container's limits. Every change reaches the delegate.
    void setContentOffset(CCPoint offset, bool animated = false);
    CCPoint getContentOffset();
    void setContentOffsetInDuration(CCPoint offset, float dt);

    // Clamped into the zoom limits, around the pinch mid-point or the view's centre.
    void setZoomScale(float s);
    void setZoomScale(float s, bool animated);
    float getZoomScale();
    void setZoomScaleInDuration(float s, float dt);

    // The allowed offsets: from viewSize - scaled content size up to (0, 0).
    CCPoint minContainerOffset();
    CCPoint maxContainerOffset();
    bool isNodeVisible(CCNode* node);
    void pause(CCObject* sender);
    void resume(CCObject* sender);

    bool isDragging() { return m_bDragging; }
    bool isTouchMoved() { return m_bTouchMoved; }
    bool isBounceable() { return m_bBounceable; }
    void setBounceable(bool bBounceable) { m_bBounceable = bBounceable; }

    CCSize getViewSize() { return m_tViewSize; }
    // Also the layer's own content size; the bounce limits are not recomputed.
    void setViewSize(CCSize size);

    CCNode* getContainer() { return m_pContainer; }
    // Null is ignored; the old container and every other child are removed.
    void setContainer(CCNode* pContainer);

    CCScrollViewDirection getDirection() { return m_eDirection; }
    virtual void setDirection(CCScrollViewDirection eDirection) { m_eDirection = eDirection; }

    CCScrollViewDelegate* getDelegate() { return m_pDelegate; }
    // Not retained.
    void setDelegate(CCScrollViewDelegate* pDelegate) { m_pDelegate = pDelegate; }

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    // The content size is the container's.
    void setContentSize(const CCSize& size) override;
    const CCSize& getContentSize() override;

    // Recomputes the bounce limits: 0.2 of the view size past the container limits.
    void updateInset();

    bool isClippingToBounds() { return m_bClippingToBounds; }
    void setClippingToBounds(bool bClippingToBounds) { m_bClippingToBounds = bClippingToBounds; }

    void visit() override;
    // Children other than the container go into the container.
    void addChild(CCNode* child, int zOrder, int tag) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child) override;
    void setTouchEnabled(bool e) override;

    // One Lua handler id per kind; a replaced or removed id is released through the script
    // engine, as are those left when the view goes.
    void registerScriptHandler(int nFunID, int nScriptEventType);
    void unregisterScriptHandler(int nScriptEventType);
    int getScriptHandler(int nScriptEventType);

    void updateTweenAction(float value, const char* key) override;

    // Keeps an object alive, under a key, as long as the view lives (a new object replaces
    // the key's old one): a scripting host's forwarding delegates, which the view's own
    // delegate links do not retain, stay valid whatever scripts do with the user object.
    void keepScriptObject(const std::string& key, CCObject* object);
    CCObject* keptScriptObject(const std::string& key);

    // The view rectangle in world space, for touches and clipping.
    CCRect getViewRect();

    // Limits named where they are used.
    static const float kAnimationDuration;
    static const float kInsetRatio;
    static const float kDecelerationFactor;
    static const float kStopDistance;
    static const float kDragThresholdInches;

protected:
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(CCNode* node);
    void beforeDraw();
    void afterDraw();

    CCScrollViewDelegate* m_pDelegate;
    CCScrollViewDirection m_eDirection;
    bool m_bDragging;
    CCNode* m_pContainer;
    bool m_bTouchMoved;
    CCPoint m_fMaxInset;
    CCPoint m_fMinInset;
    bool m_bBounceable;
    bool m_bClippingToBounds;
    CCPoint m_tScrollDistance;
    CCPoint m_tTouchPoint;
    float m_fTouchLength;
    CCArray* m_pTouches;
    CCSize m_tViewSize;
    float m_fMinScale;
    float m_fMaxScale;
    CCRect m_tParentScissorRect;
    bool m_bScissorRestored;
    std::map<int, int> m_mapScriptHandler;
    std::map<std::string, CCObject*> m_keptScriptObjects;

private:
    // The distance along the view's direction, in inches on the device's screen.
    float touchDistanceInInches(const CCPoint& move);
    void dropTouches();
};

NS_CC_EXT_END

#endif
