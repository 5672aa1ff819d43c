#ifndef LANTERN_CCNODE_H
#define LANTERN_CCNODE_H

// The element of the scene graph: an ordered list of children, the geometry that becomes the
// node's affine transform, drawing in z-order, scheduling and actions through the director's
// scheduler and action manager, and script events when it enters or leaves the running scene.

#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "shaders/ccGLStateCache.h"

NS_CC_BEGIN

class CCAction;
class CCActionManager;
class CCCamera;
class CCComponent;
class CCComponentContainer;
class CCGLProgram;
class CCGridBase;
class CCScheduler;
class CCTouch;

enum
{
    kCCNodeTagInvalid = -1,
};

// Node event codes handed to the script engine's executeNodeEvent.
enum
{
    kCCNodeOnEnter = 0,
    kCCNodeOnExit,
    kCCNodeOnEnterTransitionDidFinish,
    kCCNodeOnExitTransitionDidStart,
    kCCNodeOnCleanup,
};

class CC_DLL CCNode : public CCObject
{
public:
    // Most levels a tree may have below its root. Entering, leaving, visiting, cleaning up and
    // destroying recurse once per level: this bound keeps them well inside the main thread's
    // stack, sanitizer builds included, while real scenes stay within a few dozen levels.
    static const unsigned int kMaxNodeTreeDepth = 1024;

    CCNode();
    ~CCNode() override;

    static CCNode* create();
    virtual bool init();

    // "<CCNode | Tag = %d>", the text of an autoreleased string.
    const char* description();

    // Geometry. Every setter that changes the transform marks the cached transforms dirty.
    virtual void setZOrder(int zOrder);
    // Stores the z-order only; the parent is not told.
    virtual void _setZOrder(int z);
    virtual int getZOrder();
    // Depth applied on every transform; no dirty flag.
    virtual void setVertexZ(float vertexZ);
    virtual float getVertexZ();
    virtual void setScaleX(float fScaleX);
    virtual float getScaleX();
    virtual void setScaleY(float fScaleY);
    virtual float getScaleY();
    virtual void setScale(float scale);
    // The x factor.
    virtual float getScale();
    virtual void setScale(float fScaleX, float fScaleY);
    virtual void setPosition(const CCPoint& position);
    virtual const CCPoint& getPosition();
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX();
    virtual void setPositionY(float y);
    virtual float getPositionY();
    virtual void setSkewX(float fSkewX);
    virtual float getSkewX();
    virtual void setSkewY(float fSkewY);
    virtual float getSkewY();
    // Normalised; ignored when within float epsilon of the current one.
    virtual void setAnchorPoint(const CCPoint& anchorPoint);
    virtual const CCPoint& getAnchorPoint();
    virtual const CCPoint& getAnchorPointInPoints();
    virtual void setContentSize(const CCSize& contentSize);
    virtual const CCSize& getContentSize();
    virtual void setVisible(bool visible);
    virtual bool isVisible();
    // Degrees, clockwise on screen; sets both angles.
    virtual void setRotation(float fRotation);
    // The X angle.
    virtual float getRotation();
    virtual void setRotationX(float fRotaionX);
    virtual float getRotationX();
    virtual void setRotationY(float fRotationY);
    virtual float getRotationY();
    virtual void setOrderOfArrival(unsigned int uOrderOfArrival);
    virtual unsigned int getOrderOfArrival();
    // Handed by drawing subclasses to the GL state cache.
    virtual void setGLServerState(ccGLServerState glServerState);
    virtual ccGLServerState getGLServerState();
    // When set, the anchor point in points is added to the position.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition();

    // Tree. A child is refused, with a log line, when it is null, has a parent, is an ancestor
    // of this node or would put a node more than kMaxNodeTreeDepth levels below the root.
    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int zOrder);
    virtual void addChild(CCNode* child, int zOrder, int tag);
    // Null until the first addChild.
    virtual CCArray* getChildren();
    unsigned int getChildrenCount() const;
    // Not retained.
    virtual void setParent(CCNode* parent);
    virtual CCNode* getParent();
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(CCNode* child);
    virtual void removeChild(CCNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Marks the children for sorting; the array is sorted before the next draw.
    virtual void reorderChild(CCNode* child, int zOrder);
    // By z-order, then order of arrival; only when marked.
    virtual void sortAllChildren();
    // The first child with that tag, or null.
    CCNode* getChildByTag(int tag);

    // Attachments.
    virtual CCGridBase* getGrid() { return m_pGrid; }
    // Retained; null takes the grid away. While the grid is active, visit draws through it.
    virtual void setGrid(CCGridBase* pGrid);
    virtual int getTag() const;
    virtual void setTag(int nTag);
    virtual void* getUserData();
    virtual void setUserData(void* pUserData);
    virtual CCObject* getUserObject();
    virtual void setUserObject(CCObject* pUserObject);
    // Used by the drawing subclasses' draw.
    virtual CCGLProgram* getShaderProgram();
    virtual void setShaderProgram(CCGLProgram* pShaderProgram);
    // Created on the first call; owned by the node.
    virtual CCCamera* getCamera();
    virtual bool isRunning();
    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();
    int getScriptHandler() { return m_nScriptHandler; }
    // The script function run by update; 0 for none. The component container keeps the
    // update scheduled while one is set.
    int getUpdateScriptHandler() { return m_nUpdateScriptHandler; }

    // Life cycle and drawing.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops actions and unschedules selectors, recursively.
    virtual void cleanup();
    // Calls of cleanup on this node, its own or a node's above it: whoever holds something to
    // start on the node later compares it, so that a node let go stays let go.
    unsigned int cleanupCount() const { return m_uCleanups; }
    virtual void draw();
    virtual void visit();
    // Applies this node's transform, and its camera unless a grid is active, to the current
    // model-view matrix.
    void transform();
    // Applies the transforms of the ancestors, root first.
    void transformAncestors();
    // The axis-aligned box of the content in the parent's space.
    CCRect boundingBox();

    // Managers.
    virtual void setActionManager(CCActionManager* actionManager);
    virtual CCActionManager* getActionManager();
    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCScheduler* getScheduler();

    // Actions; those run on a node that is not running start paused.
    CCAction* runAction(CCAction* action);
    void stopAllActions();
    void stopAction(CCAction* action);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    // Scheduling; work scheduled on a node that is not running starts paused.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void scheduleUpdateWithPriorityLua(int nHandler, int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();
    // Runs the script update handler, then the components.
    void update(float fDelta) override;

    // Transforms.
    virtual void updateTransform();
    virtual CCAffineTransform nodeToParentTransform();
    virtual CCAffineTransform parentToNodeTransform();
    virtual CCAffineTransform nodeToWorldTransform();
    virtual CCAffineTransform worldToNodeTransform();

    // Space conversions.
    CCPoint convertToNodeSpace(const CCPoint& worldPoint);
    CCPoint convertToWorldSpace(const CCPoint& nodePoint);
    CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
    CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);
    // The touch's location in GL coordinates, converted as above; null gives the zero point.
    CCPoint convertTouchToNodeSpace(CCTouch* touch);
    CCPoint convertTouchToNodeSpaceAR(CCTouch* touch);

    // Components.
    virtual bool addComponent(CCComponent* pComponent);
    virtual bool removeComponent(const char* pName);
    virtual void removeAllComponents();

protected:
    // Whether addChild would take the child; logs why not.
    bool canAddChild(CCNode* child);
    // removeChild for a subclass that knows where its children likely stand: the child is
    // looked for at likelyIndex of the children first, so a right guess needs no scan.
    void removeChildNear(CCNode* child, unsigned int likelyIndex, bool cleanup);

private:
    bool childrenAlloc();
    bool insertChild(CCNode* child, int z);
    // Finds the child's root and the levels from it down to this node, or logs why the child
    // can not be taken.
    bool checkNewChild(CCNode* child, CCNode** root, unsigned int* levels);
    // Counts the levels below this node and keeps the count.
    unsigned int measureTreeHeight();
    // Takes the child, listed at index, out of the running scene and out of the tree.
    void detachChild(CCNode* child, unsigned int index, bool doCleanup);
    void leaveRunningScene(CCNode* child, bool doCleanup);
    void sendScriptEvent(int nAction);
    void markTransformDirty();

protected:
    float m_fRotationX;
    float m_fRotationY;
    float m_fScaleX;
    float m_fScaleY;
    float m_fVertexZ;
    CCPoint m_obPosition;
    float m_fSkewX;
    float m_fSkewY;
    CCPoint m_obAnchorPointInPoints;
    CCPoint m_obAnchorPoint;
    CCSize m_obContentSize;
    CCAffineTransform m_sTransform;
    CCAffineTransform m_sInverse;
    CCCamera* m_pCamera;
    CCGridBase* m_pGrid;
    int m_nZOrder;
    CCArray* m_pChildren;
    CCNode* m_pParent;
    int m_nTag;
    void* m_pUserData;
    CCObject* m_pUserObject;
    CCGLProgram* m_pShaderProgram;
    ccGLServerState m_eGLServerState;
    unsigned int m_uOrderOfArrival;
    CCScheduler* m_pScheduler;
    CCActionManager* m_pActionManager;
    bool m_bRunning;
    bool m_bTransformDirty;
    bool m_bInverseDirty;
    bool m_bVisible;
    bool m_bIgnoreAnchorPointForPosition;
    bool m_bReorderChildDirty;
    int m_nScriptHandler;
    int m_nUpdateScriptHandler;
    // The engine's script type when the node was built: events go out only when non-zero.
    int m_eScriptType;
    CCComponentContainer* m_pComponentContainer;

private:
    // Set while the parent takes this node out of the scene, so that a callback removing it
    // again leaves the removal already under way to finish.
    bool m_bLeavingParent;
    // Kept for roots only, so that adding costs no more than the ancestor walk it already
    // makes: never fewer levels than the tree has below this node (removals do not lower it),
    // or unknown once the node has left a parent. Measured again before it refuses a child.
    unsigned int m_uTreeHeight;
    // Removals of all the node's actions at once, counted by the action manager (stopsOf).
    unsigned int m_uActionStops;
    unsigned int m_uCleanups;
    friend class CCActionManager;
};

NS_CC_END

#endif
