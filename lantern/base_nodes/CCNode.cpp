/*
 * Implements the scene-graph node. Its transform is built lazily from position, anchor, scale,
 * rotation and skew, and cached until a setter marks it dirty. Its children sit in an array that
 * is re-sorted by z-order and arrival before each visit. onEnter, onExit and cleanup run down the
 * tree and resume, pause or stop the node's schedules and actions. Adding a child checks for null,
 * an existing parent, a cycle and a depth limit, using a tree height kept on roots. Removal and
 * the visit loop hold extra references and read counts again, because callbacks may change the
 * children while they run.
 */
#include "base_nodes/CCNode.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCCamera.h"
#include "cocoa/CCString.h"
#include "effects/CCGridBase.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "platform/CCCommon.h"
#include "script_support/CCScriptEngineManager.h"
#include "shaders/CCGLProgram.h"
#include "support/TransformUtils.h"
#include "support/component/CCComponentContainer.h"
#include "touch_dispatcher/CCTouch.h"

NS_CC_BEGIN

namespace {

// pi / 180 as a single-precision float; the transform's angles go through it.
const float kDegreesToRadians = 0.0174532924f;
// Capacity of the child array made at the first addChild; the array grows as needed.
const unsigned int kInitialChildrenCapacity = 4;
// A root's height is measured when it is next added as a child, if it has children.
const unsigned int kUnknownTreeHeight = 0xffffffffu;

// Handed to each child by addChild and reorderChild; wraps to 0 after its largest value.
unsigned int s_globalOrderOfArrival = 1;

// Null when no script engine is installed, and every caller checks for that.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

// Hands a script handler back to the engine and zeroes it, so a second call does nothing. The
// handler is zeroed even when no engine is installed.
void giveBackScriptHandler(int& nHandler)
{
    if (!nHandler)
    {
        return;
    }
    if (CCScriptEngineProtocol* pEngine = scriptEngine())
    {
        pEngine->removeScriptHandler(nHandler);
    }
    nHandler = 0;
}

// Reads the raw array storage without a bounds check, so callers must keep i below the count.
CCNode* childAt(CCArray* pChildren, unsigned int i)
{
    return static_cast<CCNode*>(pChildren->data->arr[i]);
}

// The draw order is lower z first, and among equal z the earlier arrival first. For example, two
// children at z 0 with arrivals 5 and 7 draw the one with arrival 5 first.
bool sortsBefore(CCNode* a, CCNode* b)
{
    return a->getZOrder() < b->getZOrder() ||
           (a->getZOrder() == b->getZOrder() && a->getOrderOfArrival() < b->getOrderOfArrival());
}

// Calls fn on each child from the first to the count taken at the start. The array and the
// child being called are kept alive, so a callback may add or remove any sibling.
template <typename Fn>
void forEachChild(CCArray* pChildren, Fn fn)
{
    if (!pChildren)
    {
        return;
    }
    pChildren->retain();
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(pChildren, pObject)
    {
        CCNode* pChild = static_cast<CCNode*>(pObject);
        pChild->retain();
        fn(pChild);
        pChild->release();
    }
    pChildren->release();
}

// Retained so the child survives a visit during which it is removed from this node.
void visitChild(CCNode* pChild)
{
    pChild->retain();
    pChild->visit();
    pChild->release();
}

}

CCNode::CCNode()
    : m_fRotationX(0.0f)
    , m_fRotationY(0.0f)
    , m_fScaleX(1.0f)
    , m_fScaleY(1.0f)
    , m_fVertexZ(0.0f)
    , m_fSkewX(0.0f)
    , m_fSkewY(0.0f)
    , m_sTransform(CCAffineTransformIdentity)
    , m_sInverse(CCAffineTransformIdentity)
    , m_pCamera(nullptr)
    , m_pGrid(nullptr)
    , m_nZOrder(0)
    , m_pChildren(nullptr)
    , m_pParent(nullptr)
    , m_nTag(kCCNodeTagInvalid)
    , m_pUserData(nullptr)
    , m_pUserObject(nullptr)
    , m_pShaderProgram(nullptr)
    , m_eGLServerState(CC_GL_ALL)
    , m_uOrderOfArrival(0)
    , m_pScheduler(nullptr)
    , m_pActionManager(nullptr)
    , m_bRunning(false)
    , m_bTransformDirty(true)
    , m_bInverseDirty(true)
    , m_bVisible(true)
    , m_bIgnoreAnchorPointForPosition(false)
    , m_bReorderChildDirty(false)
    , m_nScriptHandler(0)
    , m_nUpdateScriptHandler(0)
    , m_eScriptType(kScriptTypeNone)
    , m_pComponentContainer(nullptr)
    , m_bLeavingParent(false)
    , m_uTreeHeight(0)
    , m_uActionStops(0)
    , m_uCleanups(0)
{
    // The director's action manager and scheduler, each retained for the node's life and released
    // in the destructor.
    CCDirector* pDirector = CCDirector::sharedDirector();
    m_pActionManager = pDirector->getActionManager();
    CC_SAFE_RETAIN(m_pActionManager);
    m_pScheduler = pDirector->getScheduler();
    CC_SAFE_RETAIN(m_pScheduler);

    // Copied once: a node built before a script engine was installed never sends events.
    if (CCScriptEngineProtocol* pEngine = scriptEngine())
    {
        m_eScriptType = pEngine->getScriptType();
    }
    // Owned by the node: emptied and deleted in the destructor.
    m_pComponentContainer = new CCComponentContainer(this);
}

CCNode::~CCNode()
{
    // Both script handlers go back to the engine before anything else is released.
    unregisterScriptHandler();
    giveBackScriptHandler(m_nUpdateScriptHandler);

    CC_SAFE_RELEASE_NULL(m_pActionManager);
    CC_SAFE_RELEASE_NULL(m_pScheduler);
    CC_SAFE_RELEASE_NULL(m_pCamera);
    CC_SAFE_RELEASE_NULL(m_pGrid);
    CC_SAFE_RELEASE_NULL(m_pShaderProgram);
    CC_SAFE_RELEASE_NULL(m_pUserObject);

    // Children that others still hold would otherwise keep a parent pointer to this node once it
    // is freed. setParent(nullptr) also resets each child's tree height.
    if (m_pChildren && m_pChildren->count() > 0)
    {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            static_cast<CCNode*>(pObject)->setParent(nullptr);
        }
    }
    CC_SAFE_RELEASE_NULL(m_pChildren);

    m_pComponentContainer->removeAll();
    CC_SAFE_DELETE(m_pComponentContainer);
}

CCNode* CCNode::create()
{
    CCNode* pRet = new CCNode();
    // The init here always succeeds; a subclass init that fails makes create delete the node and
    // return null.
    if (!pRet->init())
    {
        delete pRet;
        return nullptr;
    }
    pRet->autorelease();
    return pRet;
}

bool CCNode::init()
{
    return true;
}

const char* CCNode::description()
{
    return CCString::createWithFormat("<CCNode | Tag = %d>", m_nTag)->getCString();
}

void CCNode::markTransformDirty()
{
    // Both caches go stale together, because the inverse is derived from the forward transform.
    m_bTransformDirty = m_bInverseDirty = true;
}

// Geometry

void CCNode::setZOrder(int z)
{
    // The value is stored first. The parent's reorderChild then stores it again, marks the
    // children for re-sorting and gives this node a new arrival number.
    _setZOrder(z);
    if (m_pParent)
    {
        m_pParent->reorderChild(this, z);
    }
}

// Stores the value without telling the parent; the parent itself uses this during insert and
// reorder.
void CCNode::_setZOrder(int z)
{
    m_nZOrder = z;
}

int CCNode::getZOrder()
{
    return m_nZOrder;
}

void CCNode::setVertexZ(float vertexZ)
{
    // Not part of the cached transform: transform writes it into the matrix on every draw, so no
    // dirty mark is needed.
    m_fVertexZ = vertexZ;
}

float CCNode::getVertexZ()
{
    return m_fVertexZ;
}

void CCNode::setScaleX(float fScaleX)
{
    m_fScaleX = fScaleX;
    markTransformDirty();
}

float CCNode::getScaleX()
{
    return m_fScaleX;
}

void CCNode::setScaleY(float fScaleY)
{
    m_fScaleY = fScaleY;
    markTransformDirty();
}

float CCNode::getScaleY()
{
    return m_fScaleY;
}

void CCNode::setScale(float scale)
{
    m_fScaleX = m_fScaleY = scale;
    markTransformDirty();
}

float CCNode::getScale()
{
    // Returns the x scale only, which matches setScale(float) when both scales are equal.
    return m_fScaleX;
}

void CCNode::setScale(float fScaleX, float fScaleY)
{
    m_fScaleX = fScaleX;
    m_fScaleY = fScaleY;
    markTransformDirty();
}

void CCNode::setPosition(const CCPoint& position)
{
    m_obPosition = position;
    markTransformDirty();
}

const CCPoint& CCNode::getPosition()
{
    return m_obPosition;
}

void CCNode::setPosition(float x, float y)
{
    setPosition(CCPoint(x, y));
}

void CCNode::getPosition(float* x, float* y)
{
    if (x)
        *x = m_obPosition.x;
    if (y)
        *y = m_obPosition.y;
}

void CCNode::setPositionX(float x)
{
    setPosition(CCPoint(x, m_obPosition.y));
}

float CCNode::getPositionX()
{
    return m_obPosition.x;
}

void CCNode::setPositionY(float y)
{
    setPosition(CCPoint(m_obPosition.x, y));
}

float CCNode::getPositionY()
{
    return m_obPosition.y;
}

void CCNode::setSkewX(float fSkewX)
{
    m_fSkewX = fSkewX;
    markTransformDirty();
}

float CCNode::getSkewX()
{
    return m_fSkewX;
}

void CCNode::setSkewY(float fSkewY)
{
    m_fSkewY = fSkewY;
    markTransformDirty();
}

float CCNode::getSkewY()
{
    return m_fSkewY;
}

void CCNode::setAnchorPoint(const CCPoint& point)
{
    // An unchanged anchor leaves the cached transform valid.
    if (point.equals(m_obAnchorPoint))
    {
        return;
    }
    m_obAnchorPoint = point;
    // The anchor in points is the content size times the fraction: a 100 by 50 node with anchor
    // (0.5, 0.5) gets (50, 25).
    m_obAnchorPointInPoints = CCPoint(m_obContentSize.width * point.x, m_obContentSize.height * point.y);
    markTransformDirty();
}

const CCPoint& CCNode::getAnchorPoint()
{
    return m_obAnchorPoint;
}

const CCPoint& CCNode::getAnchorPointInPoints()
{
    return m_obAnchorPointInPoints;
}

void CCNode::setContentSize(const CCSize& size)
{
    if (size.equals(m_obContentSize))
    {
        return;
    }
    m_obContentSize = size;
    // Recomputed here as well, so the anchor in points follows a change of size.
    m_obAnchorPointInPoints = CCPoint(size.width * m_obAnchorPoint.x, size.height * m_obAnchorPoint.y);
    markTransformDirty();
}

const CCSize& CCNode::getContentSize()
{
    return m_obContentSize;
}

void CCNode::setVisible(bool visible)
{
    // Only visit reads this flag: a hidden node is skipped together with its whole subtree.
    m_bVisible = visible;
}

bool CCNode::isVisible()
{
    return m_bVisible;
}

void CCNode::setRotation(float fRotation)
{
    // Sets both angles; getRotation returns the x angle only.
    m_fRotationX = m_fRotationY = fRotation;
    markTransformDirty();
}

float CCNode::getRotation()
{
    return m_fRotationX;
}

void CCNode::setRotationX(float fRotationX)
{
    m_fRotationX = fRotationX;
    markTransformDirty();
}

float CCNode::getRotationX()
{
    return m_fRotationX;
}

void CCNode::setRotationY(float fRotationY)
{
    m_fRotationY = fRotationY;
    markTransformDirty();
}

float CCNode::getRotationY()
{
    return m_fRotationY;
}

void CCNode::setOrderOfArrival(unsigned int uOrderOfArrival)
{
    m_uOrderOfArrival = uOrderOfArrival;
}

unsigned int CCNode::getOrderOfArrival()
{
    return m_uOrderOfArrival;
}

void CCNode::setGLServerState(ccGLServerState glServerState)
{
    m_eGLServerState = glServerState;
}

ccGLServerState CCNode::getGLServerState()
{
    return m_eGLServerState;
}

void CCNode::ignoreAnchorPointForPosition(bool newValue)
{
    if (newValue == m_bIgnoreAnchorPointForPosition)
    {
        return;
    }
    m_bIgnoreAnchorPointForPosition = newValue;
    markTransformDirty();
}

bool CCNode::isIgnoreAnchorPointForPosition()
{
    return m_bIgnoreAnchorPointForPosition;
}

// Attachments

int CCNode::getTag() const
{
    return m_nTag;
}

void CCNode::setTag(int nTag)
{
    m_nTag = nTag;
}

void* CCNode::getUserData()
{
    return m_pUserData;
}

void CCNode::setUserData(void* pUserData)
{
    m_pUserData = pUserData;
}

CCObject* CCNode::getUserObject()
{
    return m_pUserObject;
}

void CCNode::setUserObject(CCObject* pUserObject)
{
    ccReplaceRetained(m_pUserObject, pUserObject);
}

void CCNode::setGrid(CCGridBase* pGrid)
{
    ccReplaceRetained(m_pGrid, pGrid);
}

CCGLProgram* CCNode::getShaderProgram()
{
    return m_pShaderProgram;
}

void CCNode::setShaderProgram(CCGLProgram* pShaderProgram)
{
    ccReplaceRetained(m_pShaderProgram, pShaderProgram);
}

// Made on the first call and owned by the node. Once it exists, transform applies it on every
// draw.
CCCamera* CCNode::getCamera()
{
    if (!m_pCamera)
    {
        m_pCamera = new CCCamera();
    }
    return m_pCamera;
}

bool CCNode::isRunning()
{
    return m_bRunning;
}

void CCNode::registerScriptHandler(int nHandler)
{
    // The old handler is given back to the engine before the new one is stored.
    unregisterScriptHandler();
    m_nScriptHandler = nHandler;
}

void CCNode::unregisterScriptHandler()
{
    giveBackScriptHandler(m_nScriptHandler);
}

// Tree

CCArray* CCNode::getChildren()
{
    return m_pChildren;
}

unsigned int CCNode::getChildrenCount() const
{
    return m_pChildren ? m_pChildren->count() : 0;
}

void CCNode::setParent(CCNode* parent)
{
    // A node that leaves its tree becomes a root whose height nobody kept, unless it is a leaf.
    if (!parent && m_pParent)
    {
        // For example, a leaf that leaves keeps height 0, while a node with two levels below it
        // gets the unknown height and is measured when next added.
        m_uTreeHeight = getChildrenCount() > 0 ? kUnknownTreeHeight : 0;
    }
    m_pParent = parent;
}

CCNode* CCNode::getParent()
{
    return m_pParent;
}

bool CCNode::childrenAlloc()
{
    // False when the array can not be made, and addChild then gives up without adding anything.
    m_pChildren = CCArray::createWithCapacity(kInitialChildrenCapacity);
    CC_SAFE_RETAIN(m_pChildren);
    return m_pChildren != nullptr;
}

// Returns the first child in array order that has the tag, so among duplicate tags the later ones
// are never found.
CCNode* CCNode::getChildByTag(int aTag)
{
    if (!m_pChildren)
    {
        return nullptr;
    }
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        CCNode* pNode = static_cast<CCNode*>(pObject);
        if (pNode->m_nTag == aTag)
        {
            return pNode;
        }
    }
    return nullptr;
}

// Walks depth first with an explicit stack of (node, next child index) pairs. The stack size minus
// one is the depth of the node just pushed, so height ends as the deepest level below this node. A
// leaf gives 0, and a chain of this node, a child and a grandchild gives 2. The result is cached
// on this node.
unsigned int CCNode::measureTreeHeight()
{
    // Without recursion: the walks this bound protects are the recursive ones.
    unsigned int height = 0;
    std::vector<std::pair<CCNode*, unsigned int>> pending{{this, 0}};
    while (!pending.empty())
    {
        CCNode* pNode = pending.back().first;
        const unsigned int next = pending.back().second;
        if (!pNode->m_pChildren || next >= pNode->m_pChildren->count())
        {
            pending.pop_back();
            continue;
        }
        pending.back().second = next + 1;
        pending.emplace_back(childAt(pNode->m_pChildren, next), 0);
        height = std::max(height, static_cast<unsigned int>(pending.size() - 1));
    }
    m_uTreeHeight = height;
    return height;
}

bool CCNode::checkNewChild(CCNode* child, CCNode** root, unsigned int* levels)
{
    if (!child)
    {
        CCLog("CCNode: can not add a null child");
        return false;
    }
    if (child->m_pParent)
    {
        CCLog("CCNode: child already added to a parent; it can not be added again");
        return false;
    }
    // A node under itself would be visited without end.
    *levels = 0;
    // Walks from this node up to the root, counting levels. For example, adding under a child of
    // the root gives levels 2, so the new child would sit 2 below the root.
    for (CCNode* pAncestor = this; pAncestor; pAncestor = pAncestor->m_pParent)
    {
        if (pAncestor == child)
        {
            CCLog("CCNode: can not add a node under itself");
            return false;
        }
        *root = pAncestor;
        ++*levels;
    }
    // The child would sit `levels` below the root; its own levels must fit under the limit.
    const unsigned int room = *levels <= kMaxNodeTreeDepth ? kMaxNodeTreeDepth - *levels : 0;
    // The cached height is used when it already fits. Only when it does not, including the unknown
    // value, is the subtree measured, so a stale large height costs one walk but never a wrong
    // refusal.
    if (*levels > kMaxNodeTreeDepth ||
        (child->m_uTreeHeight > room && child->measureTreeHeight() > room))
    {
        CCLog("CCNode: the child would put nodes beyond the limit of %u levels below the root",
              kMaxNodeTreeDepth);
        return false;
    }
    return true;
}

bool CCNode::canAddChild(CCNode* child)
{
    CCNode* root = nullptr;
    unsigned int levels = 0;
    // Runs the same checks as addChild without adding; the only change it can make is caching a
    // measured height on the child.
    return checkNewChild(child, &root, &levels);
}

void CCNode::addChild(CCNode* child, int zOrder, int tag)
{
    CCNode* root = nullptr;
    unsigned int levels = 0;
    if (!checkNewChild(child, &root, &levels))
    {
        return;
    }
    // If the array can not be made or the insert fails, the child is left untouched, because its
    // tag, parent and arrival are set only after this.
    if ((!m_pChildren && !childrenAlloc()) || !insertChild(child, zOrder))
    {
        return;
    }
    // Unknown stays unknown; otherwise levels + the child's height, checked above, fits.
    if (root->m_uTreeHeight != kUnknownTreeHeight)
    {
        // For example, a child landing 2 levels below the root with a height of 3 makes the root's
        // height at least 5.
        root->m_uTreeHeight = std::max(root->m_uTreeHeight, levels + child->m_uTreeHeight);
    }
    child->m_nTag = tag;
    child->setParent(this);
    // Each add takes the next arrival number, so among equal z the later add draws later.
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    // A child added to a running node enters at once, with both enter callbacks back to back.
    if (m_bRunning)
    {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void CCNode::addChild(CCNode* child, int zOrder)
{
    if (!child)
    {
        CCLog("CCNode: can not add a null child");
        return;
    }
    // Keeps the child's own tag.
    addChild(child, zOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child)
{
    if (!child)
    {
        CCLog("CCNode: can not add a null child");
        return;
    }
    // Keeps the child's own z-order and tag.
    addChild(child, child->m_nZOrder, child->m_nTag);
}

bool CCNode::insertChild(CCNode* child, int z)
{
    // Appends at the end unsorted; the dirty flag makes the next visit sort the children.
    if (!ccArrayAppendObjectWithResize(m_pChildren->data, child))
    {
        return false;
    }
    m_bReorderChildDirty = true;
    child->_setZOrder(z);
    return true;
}

void CCNode::removeFromParent()
{
    // Cleanup defaults to true, which stops the actions and schedules of the node and its whole
    // subtree.
    removeFromParentAndCleanup(true);
}

void CCNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent)
    {
        m_pParent->removeChild(this, cleanup);
    }
}

void CCNode::removeChild(CCNode* child)
{
    removeChild(child, true);
}

void CCNode::removeChild(CCNode* child, bool cleanup)
{
    removeChildNear(child, CC_INVALID_INDEX, cleanup);
}

void CCNode::removeChildNear(CCNode* child, unsigned int likelyIndex, bool cleanup)
{
    // A child still listed but no longer ours has left already, during removeAllChildren.
    if (!m_pChildren || !child || child->m_pParent != this)
    {
        return;
    }
    const unsigned int index = ccArrayGetIndexOfObjectNear(m_pChildren->data, child, likelyIndex);
    if (index != CC_INVALID_INDEX)
    {
        detachChild(child, index, cleanup);
    }
}

void CCNode::removeChildByTag(int tag)
{
    removeChildByTag(tag, true);
}

void CCNode::removeChildByTag(int tag, bool cleanup)
{
    // Removes only the first child carrying the tag.
    if (CCNode* child = getChildByTag(tag))
    {
        removeChild(child, cleanup);
    }
}

void CCNode::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void CCNode::leaveRunningScene(CCNode* child, bool doCleanup)
{
    // The mark holds while the exit and clean-up callbacks run, so removing this child from inside
    // them returns at once in detachChild.
    child->m_bLeavingParent = true;
    // Exit callbacks run only when this node is running, since the child never entered otherwise.
    if (m_bRunning)
    {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup)
    {
        child->cleanup();
    }
    child->m_bLeavingParent = false;
}

void CCNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!m_pChildren || m_pChildren->count() == 0)
    {
        return;
    }
    // Callbacks may add or remove siblings: walk again until every child has left exactly once.
    bool bSomeLeft = true;
    // For example, a child's onExit may add a new child that the first walk does not reach. The
    // flag is then set and the next walk makes that child leave too. The loop ends after a walk in
    // which no listed child still has this node as parent.
    while (bSomeLeft)
    {
        bSomeLeft = false;
        forEachChild(m_pChildren, [this, cleanup, &bSomeLeft](CCNode* pChild) {
            if (pChild->m_pParent != this)
            {
                return;
            }
            leaveRunningScene(pChild, cleanup);
            pChild->setParent(nullptr);
            bSomeLeft = true;
        });
    }
    // Emptied only at the end, so every walk above sees every listed child.
    m_pChildren->removeAllObjects();
}

void CCNode::detachChild(CCNode* child, unsigned int index, bool doCleanup)
{
    // Removed again from its own exit or clean-up: the outer removal finishes the job.
    if (child->m_bLeavingParent)
    {
        return;
    }
    // A callback below may remove the child itself, or move it; it stays alive until it is out.
    child->retain();
    leaveRunningScene(child, doCleanup);
    child->setParent(nullptr);
    // Searched again near the old index, because the callbacks may have moved the child or removed
    // it already.
    index = ccArrayGetIndexOfObjectNear(m_pChildren->data, child, index);
    if (index != CC_INVALID_INDEX)
    {
        m_pChildren->removeObjectAtIndex(index);
    }
    child->release();
}

void CCNode::reorderChild(CCNode* child, int zOrder)
{
    if (!child)
    {
        CCLog("CCNode: can not reorder a null child");
        return;
    }
    m_bReorderChildDirty = true;
    // A reorder counts as a new arrival, so among equal z the reordered child draws after its
    // siblings.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setZOrder(zOrder);
}

void CCNode::sortAllChildren()
{
    if (!m_bReorderChildDirty)
    {
        return;
    }
    if (m_pChildren)
    {
        // Insertion sort: the array is almost always sorted already; equal keys keep their order.
        CCObject** arr = m_pChildren->data->arr;
        const unsigned int count = m_pChildren->data->num;
        for (unsigned int i = 1; i < count; ++i)
        {
            CCNode* lifted = static_cast<CCNode*>(arr[i]);
            unsigned int j = i;
            // The comparison is strict, so a child moves only past siblings that sort after it.
            // For example, z orders [0a, -1, 0b] become [-1, 0a, 0b].
            while (j > 0 && sortsBefore(lifted, static_cast<CCNode*>(arr[j - 1])))
            {
                arr[j] = arr[j - 1];
                --j;
            }
            arr[j] = lifted;
        }
    }
    // Cleared even without children, so the next sort waits for a new insert or reorder.
    m_bReorderChildDirty = false;
}

// Life cycle

void CCNode::sendScriptEvent(int nAction)
{
    if (m_eScriptType == kScriptTypeNone)
    {
        return;
    }
    if (CCScriptEngineProtocol* pEngine = scriptEngine())
    {
        pEngine->executeNodeEvent(this, nAction);
    }
}

void CCNode::onEnter()
{
    // Children enter first; then this node resumes its schedules and actions and counts as
    // running.
    forEachChild(m_pChildren, [](CCNode* pChild) { pChild->onEnter(); });
    resumeSchedulerAndActions();
    m_bRunning = true;
    sendScriptEvent(kCCNodeOnEnter);
}

void CCNode::onEnterTransitionDidFinish()
{
    forEachChild(m_pChildren, [](CCNode* pChild) { pChild->onEnterTransitionDidFinish(); });
    // The transition events go to JavaScript engines only.
    if (m_eScriptType == kScriptTypeJavascript)
    {
        sendScriptEvent(kCCNodeOnEnterTransitionDidFinish);
    }
}

void CCNode::onExitTransitionDidStart()
{
    forEachChild(m_pChildren, [](CCNode* pChild) { pChild->onExitTransitionDidStart(); });
    if (m_eScriptType == kScriptTypeJavascript)
    {
        sendScriptEvent(kCCNodeOnExitTransitionDidStart);
    }
}

void CCNode::onExit()
{
    // The reverse of onEnter: this node pauses and stops running before its children exit.
    pauseSchedulerAndActions();
    m_bRunning = false;
    sendScriptEvent(kCCNodeOnExit);
    forEachChild(m_pChildren, [](CCNode* pChild) { pChild->onExit(); });
}

void CCNode::cleanup()
{
    ++m_uCleanups;
    // This node's actions and schedules stop before the event is sent and the children are cleaned
    // up.
    stopAllActions();
    unscheduleAllSelectors();
    sendScriptEvent(kCCNodeOnCleanup);
    forEachChild(m_pChildren, [](CCNode* pChild) { pChild->cleanup(); });
}

// Drawing

void CCNode::draw()
{
}

void CCNode::visit()
{
    if (!m_bVisible)
    {
        return;
    }
    kmGLPushMatrix();
    // Read once: a child may take the grid away while it is drawn into it.
    CCGridBase* pGrid = m_pGrid && m_pGrid->isActive() ? m_pGrid : nullptr;
    if (pGrid)
    {
        // Retained for the whole draw and released after afterDraw.
        pGrid->retain();
        pGrid->beforeDraw();
    }
    transform();

    if (m_pChildren && m_pChildren->count() > 0)
    {
        // Sorted first, so the children with negative z sit at the front of the array.
        sortAllChildren();
        // The count is read again after each child: a child may add or remove siblings.
        unsigned int i = 0;
        for (; i < m_pChildren->data->num; ++i)
        {
            CCNode* pChild = childAt(m_pChildren, i);
            // Children with negative z draw before this node and the rest after it; a null slot
            // ends the first pass early.
            if (!pChild || pChild->m_nZOrder >= 0)
            {
                break;
            }
            visitChild(pChild);
        }
        draw();
        for (; i < m_pChildren->data->num; ++i)
        {
            if (CCNode* pChild = childAt(m_pChildren, i))
            {
                visitChild(pChild);
            }
        }
    }
    else
    {
        draw();
    }

    // Drawn once: among equal z-orders, nodes added later sort after this one.
    m_uOrderOfArrival = 0;
    if (pGrid)
    {
        pGrid->afterDraw(this);
        pGrid->release();
    }
    kmGLPopMatrix();
}

// Applies each ancestor's transform from the root down, by recursing to the root before
// transforming.
void CCNode::transformAncestors()
{
    if (m_pParent)
    {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

void CCNode::transform()
{
    kmMat4 transform4x4;
    CCAffineTransform tmpAffine = nodeToParentTransform();
    CGAffineToGL(&tmpAffine, transform4x4.mat);
    // The vertex z goes into the z slot of the translation in the 4x4 matrix.
    transform4x4.mat[14] = m_fVertexZ;
    kmGLMultMatrix(&transform4x4);

    // The camera is skipped when there is none, or when an active grid is drawing this node.
    if (!m_pCamera || (m_pGrid && m_pGrid->isActive()))
    {
        return;
    }
    const CCPoint& anchor = m_obAnchorPointInPoints;
    const bool translate = anchor.x != 0.0f || anchor.y != 0.0f;
    // The camera turns about the anchor: move there, apply it, move back. An anchor at the origin
    // skips both moves.
    if (translate)
    {
        kmGLTranslatef(anchor.x, anchor.y, 0.0f);
    }
    m_pCamera->locate();
    if (translate)
    {
        kmGLTranslatef(-anchor.x, -anchor.y, 0.0f);
    }
}

CCRect CCNode::boundingBox()
{
    CCRect rect(0.0f, 0.0f, m_obContentSize.width, m_obContentSize.height);
    // The content rectangle in the parent's space; for a rotated node this is the box around the
    // turned rectangle.
    return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

// Managers

void CCNode::setActionManager(CCActionManager* actionManager)
{
    if (actionManager == m_pActionManager)
    {
        return;
    }
    // Actions stop on the old manager before the switch, so none stay registered there for this
    // node.
    stopAllActions();
    ccReplaceRetained(m_pActionManager, actionManager);
}

CCActionManager* CCNode::getActionManager()
{
    return m_pActionManager;
}

void CCNode::setScheduler(CCScheduler* scheduler)
{
    if (scheduler == m_pScheduler)
    {
        return;
    }
    // Likewise, schedules leave the old scheduler before it is replaced.
    unscheduleAllSelectors();
    ccReplaceRetained(m_pScheduler, scheduler);
}

CCScheduler* CCNode::getScheduler()
{
    return m_pScheduler;
}

// Actions

CCAction* CCNode::runAction(CCAction* action)
{
    if (m_pActionManager)
    {
        // A node that is not running adds its actions paused, and onEnter resumes them.
        m_pActionManager->addAction(action, this, !m_bRunning);
    }
    return action;
}

void CCNode::stopAllActions()
{
    if (m_pActionManager)
    {
        m_pActionManager->removeAllActionsFromTarget(this);
    }
}

void CCNode::stopAction(CCAction* action)
{
    if (m_pActionManager)
    {
        m_pActionManager->removeAction(action);
    }
}

void CCNode::stopActionByTag(int tag)
{
    if (m_pActionManager)
    {
        m_pActionManager->removeActionByTag(tag, this);
    }
}

CCAction* CCNode::getActionByTag(int tag)
{
    return m_pActionManager ? m_pActionManager->getActionByTag(tag, this) : nullptr;
}

unsigned int CCNode::numberOfRunningActions()
{
    return m_pActionManager ? m_pActionManager->numberOfRunningActionsInTarget(this) : 0;
}

// Scheduling

void CCNode::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void CCNode::scheduleUpdateWithPriority(int priority)
{
    if (m_pScheduler)
    {
        // Paused on the same rule when the node is not running.
        m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
    }
}

void CCNode::scheduleUpdateWithPriorityLua(int nHandler, int priority)
{
    // Removes any earlier update and hands back the old script handler before storing the new one.
    unscheduleUpdate();
    m_nUpdateScriptHandler = nHandler;
    scheduleUpdateWithPriority(priority);
}

void CCNode::unscheduleUpdate()
{
    if (m_pScheduler)
    {
        m_pScheduler->unscheduleUpdateForTarget(this);
    }
    giveBackScriptHandler(m_nUpdateScriptHandler);
}

void CCNode::schedule(SEL_SCHEDULE selector)
{
    // An interval of 0, repeating for ever, with no delay.
    schedule(selector, 0.0f, kCCRepeatForever, 0.0f);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, kCCRepeatForever, 0.0f);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    if (!selector)
    {
        CCLog("CCNode: can not schedule a null selector");
        return;
    }
    if (m_pScheduler)
    {
        m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
    }
}

void CCNode::unschedule(SEL_SCHEDULE selector)
{
    if (selector && m_pScheduler)
    {
        m_pScheduler->unscheduleSelector(selector, this);
    }
}

void CCNode::unscheduleAllSelectors()
{
    if (m_pScheduler)
    {
        m_pScheduler->unscheduleAllForTarget(this);
    }
}

void CCNode::resumeSchedulerAndActions()
{
    if (m_pScheduler)
    {
        m_pScheduler->resumeTarget(this);
    }
    if (m_pActionManager)
    {
        m_pActionManager->resumeTarget(this);
    }
}

void CCNode::pauseSchedulerAndActions()
{
    if (m_pScheduler)
    {
        m_pScheduler->pauseTarget(this);
    }
    if (m_pActionManager)
    {
        m_pActionManager->pauseTarget(this);
    }
}

void CCNode::update(float fDelta)
{
    // The script update runs before the components are visited.
    if (m_nUpdateScriptHandler)
    {
        if (CCScriptEngineProtocol* pEngine = scriptEngine())
        {
            pEngine->executeSchedule(m_nUpdateScriptHandler, fDelta, this);
        }
    }
    if (!m_pComponentContainer->isEmpty())
    {
        m_pComponentContainer->visit(fDelta);
    }
}

// Transforms

void CCNode::updateTransform()
{
    forEachChild(m_pChildren, [](CCNode* pChild) { pChild->updateTransform(); });
}

CCAffineTransform CCNode::nodeToParentTransform()
{
    if (!m_bTransformDirty)
    {
        return m_sTransform;
    }

    float x = m_obPosition.x;
    float y = m_obPosition.y;
    // With the anchor ignored for position, the position names the lower-left corner, so the
    // anchor offset is added back.
    if (m_bIgnoreAnchorPointForPosition)
    {
        x += m_obAnchorPointInPoints.x;
        y += m_obAnchorPointInPoints.y;
    }

    float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
    if (m_fRotationX != 0.0f || m_fRotationY != 0.0f)
    {
        // Negated, so positive degrees turn the node clockwise on a y-up screen.
        const float radiansX = -m_fRotationX * kDegreesToRadians;
        const float radiansY = -m_fRotationY * kDegreesToRadians;
        cx = cosf(radiansX);
        sx = sinf(radiansX);
        cy = cosf(radiansY);
        sy = sinf(radiansY);
    }

    const bool needsSkewMatrix = m_fSkewX != 0.0f || m_fSkewY != 0.0f;
    const bool hasAnchorOffset = !m_obAnchorPointInPoints.equals(CCPointZero);
    const float ax = m_obAnchorPointInPoints.x;
    const float ay = m_obAnchorPointInPoints.y;

    // Without skew the anchor correction folds into the translation.
    if (!needsSkewMatrix && hasAnchorOffset)
    {
        // Without skew, the anchor shift (-ax, -ay) is rotated, scaled and folded into the
        // translation. For example, with no rotation, scale 2 and anchor (10, 5), x drops by 20
        // and y by 10.
        x += cy * -ax * m_fScaleX + -sx * -ay * m_fScaleY;
        y += sy * -ax * m_fScaleX + cx * -ay * m_fScaleY;
    }

    // The x axis is scaled and turned by the y angle and the y axis by the x angle, so different
    // angles give a rotational skew.
    m_sTransform = CCAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);

    if (needsSkewMatrix)
    {
        CCAffineTransform skewMatrix = CCAffineTransformMake(1.0f, tanf(m_fSkewY * kDegreesToRadians),
                                                             tanf(m_fSkewX * kDegreesToRadians), 1.0f, 0.0f, 0.0f);
        // Skew applies first, then scale, rotation and translation; the anchor shift is applied
        // last in the node's own space.
        m_sTransform = CCAffineTransformConcat(skewMatrix, m_sTransform);
        if (hasAnchorOffset)
        {
            m_sTransform = CCAffineTransformTranslate(m_sTransform, -ax, -ay);
        }
    }

    m_bTransformDirty = false;
    return m_sTransform;
}

CCAffineTransform CCNode::parentToNodeTransform()
{
    if (m_bInverseDirty)
    {
        // Inverted from the forward transform, which refreshes itself first if it is dirty.
        m_sInverse = CCAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

CCAffineTransform CCNode::nodeToWorldTransform()
{
    CCAffineTransform t = nodeToParentTransform();
    // Concatenates outward, parent by parent, using each ancestor's cached transform rather than
    // the GL matrix stack.
    for (CCNode* p = getParent(); p; p = p->getParent())
    {
        t = CCAffineTransformConcat(t, p->nodeToParentTransform());
    }
    return t;
}

CCAffineTransform CCNode::worldToNodeTransform()
{
    return CCAffineTransformInvert(nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint)
{
    return CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint)
{
    return CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint)
{
    // The same point, measured from the anchor instead of the lower-left corner.
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint)
{
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

CCPoint CCNode::convertTouchToNodeSpace(CCTouch* touch)
{
    if (!touch)
    {
        CCLog("CCNode::convertTouchToNodeSpace: null touch");
        return CCPointZero;
    }
    return convertToNodeSpace(touch->getLocation());
}

CCPoint CCNode::convertTouchToNodeSpaceAR(CCTouch* touch)
{
    if (!touch)
    {
        CCLog("CCNode::convertTouchToNodeSpaceAR: null touch");
        return CCPointZero;
    }
    return convertToNodeSpaceAR(touch->getLocation());
}

// Components

bool CCNode::addComponent(CCComponent* pComponent)
{
    // The container decides whether the component is added, and its answer is returned.
    return m_pComponentContainer->add(pComponent);
}

bool CCNode::removeComponent(const char* pName)
{
    return m_pComponentContainer->remove(pName);
}

void CCNode::removeAllComponents()
{
    m_pComponentContainer->removeAll();
}

NS_CC_END
