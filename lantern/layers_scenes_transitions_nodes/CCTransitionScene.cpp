/*
 * Hands over from one scene to another. init retains the arriving scene and the director's running
 * scene, or a fresh empty one when none runs, and sceneOrder picks which is on top. The scenes are
 * not children, so draw, onEnter, onExit and cleanup forward to them through passIntoScenes.
 * Subclass actions end in finish, which rests both scenes and schedules setNewScene, and
 * setNewScene has the director replace the transition by the in scene.
 */
#include "layers_scenes_transitions_nodes/CCTransitionScene.h"

#include "CCDirector.h"
#include "actions/CCCallFunc.h"
#include "actions/CCSequence.h"
#include "actions/CCStopGrid.h"
#include "base_nodes/CCCamera.h"
#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

NS_CC_BEGIN

namespace {

// Undoes what a transition's actions left on a scene: position, scale, rotation and camera return
// to their defaults, and only visibility is chosen.
void restScene(CCScene* scene, bool visible)
{
    scene->setVisible(visible);
    scene->setPosition(CCPoint(0, 0));
    scene->setScale(1.0f);
    scene->setRotation(0);
    scene->getCamera()->restore();
}

// With no touch dispatcher there is nothing to switch, and the call does nothing.
void setTouchDispatch(bool on)
{
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher())
    {
        dispatcher->setDispatchEvents(on);
    }
}

}

CCTransitionScene::CCTransitionScene()
    : m_pInScene(nullptr),
      m_pOutScene(nullptr),
      m_fDuration(0),
      m_bIsInSceneOnTop(false),
      m_bIsSendCleanupToScene(false)
{
}

CCTransitionScene::~CCTransitionScene()
{
    // Before an init both pointers are null and are skipped; after one, each holds the reference
    // that init took.
    CC_SAFE_RELEASE(m_pInScene);
    CC_SAFE_RELEASE(m_pOutScene);
}

CCTransitionScene* CCTransitionScene::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionScene(),
                              [&](CCTransitionScene* p) { return p->initWithDuration(t, scene); });
}

bool CCTransitionScene::initWithDuration(float t, CCScene* scene)
{
    if (!scene)
    {
        CCLog("CCTransitionScene: no scene to go to");
        return false;
    }
    // The running scene would be entered a second time and then be both scenes at once.
    if (scene->isRunning())
    {
        CCLog("CCTransitionScene: the scene to go to is running already");
        return false;
    }
    if (!CCScene::init())
    {
        return false;
    }
    m_fDuration = t;
    m_pInScene = scene;
    m_pInScene->retain();
    // At the very first scene nothing runs, so an empty scene takes its place and every pass can
    // use both pointers.
    m_pOutScene = CCDirector::sharedDirector()->getRunningScene();
    if (!m_pOutScene)
    {
        m_pOutScene = CCScene::create();
        m_pOutScene->init();
    }
    m_pOutScene->retain();
    // Called after construction, so a subclass's override is the one that sets the order.
    sceneOrder();
    return true;
}

void CCTransitionScene::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

namespace {
// One count for every kind of pass: a chain may enter through draws and enters alike.
int s_openPasses = 0;
}

template <typename Pass>
void CCTransitionScene::passIntoScenes(Pass&& pass)
{
    // A refused pass is skipped silently: the scenes simply go undrawn or unnotified for that
    // call.
    if (m_bInScenePass || s_openPasses >= kMaxNestedTransitions)
    {
        return;
    }
    m_bInScenePass = true;
    ++s_openPasses;
    pass();
    --s_openPasses;
    m_bInScenePass = false;
}

void CCTransitionScene::draw()
{
    CCScene::draw();
    passIntoScenes([this] {
        // The scene visited first is drawn underneath, so with the in scene on top the out scene
        // goes first.
        CCScene* first = m_bIsInSceneOnTop ? m_pOutScene : m_pInScene;
        CCScene* second = m_bIsInSceneOnTop ? m_pInScene : m_pOutScene;
        first->visit();
        second->visit();
    });
}

void CCTransitionScene::onEnter()
{
    CCScene::onEnter();
    setTouchDispatch(false);
    passIntoScenes([this] {
        // The out scene learns it is leaving before the in scene enters.
        m_pOutScene->onExitTransitionDidStart();
        m_pInScene->onEnter();
    });
}

void CCTransitionScene::onExit()
{
    CCScene::onExit();
    setTouchDispatch(true);
    passIntoScenes([this] {
        m_pOutScene->onExit();
        m_pInScene->onEnterTransitionDidFinish();
    });
}

void CCTransitionScene::cleanup()
{
    CCScene::cleanup();
    // Set only in setNewScene, so it is false until the hand-over.
    if (m_bIsSendCleanupToScene)
    {
        passIntoScenes([this] { m_pOutScene->cleanup(); });
    }
}

void CCTransitionScene::finish()
{
    restScene(m_pInScene, true);
    restScene(m_pOutScene, false);
    // Scheduled with interval 0, so setNewScene runs at the next update and then unschedules
    // itself.
    schedule(schedule_selector(CCTransitionScene::setNewScene), 0);
}

void CCTransitionScene::hideOutShowIn()
{
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

CCFiniteTimeAction* CCTransitionScene::withFinishAndStopGrid(CCFiniteTimeAction* action)
{
    return CCSequence::create(action, CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                              CCStopGrid::create(), nullptr);
}

CCSize CCTransitionScene::tileGridSize()
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    // A 960 by 640 window gives 12 × 960 / 640 = 18 columns; 1024 by 768 gives 16, because the int
    // cast drops the fraction.
    return CCSize(static_cast<float>(static_cast<int>(12 * win.width / win.height)), 12);
}

void CCTransitionScene::setNewScene(float dt)
{
    (void)dt;
    unschedule(schedule_selector(CCTransitionScene::setNewScene));
    CCDirector* director = CCDirector::sharedDirector();
    // The flag of the transition's own installation: replaceScene set it, pushScene cleared it.
    m_bIsSendCleanupToScene = director->isSendCleanupToScene();
    // The cleanup flag was read before this call, so it keeps the value from the transition's own
    // installation.
    director->replaceScene(m_pInScene);
    // Undoes the hiding done in finish, so the out scene is left visible after the hand-over.
    m_pOutScene->setVisible(true);
}

NS_CC_END
