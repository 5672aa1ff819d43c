/*
 * Shows a scene's picture through a progress timer. onEnter calls setupTransition to choose the
 * scene and the range, and draws that scene once into a window-sized render texture. It wraps the
 * texture in the node from progressTimerNodeWithRenderTexture, then runs progress from m_fFrom to
 * m_fTo over the duration, followed by finish. The base hook returns null, so without an override
 * onEnter logs and hands over at once. onExit removes the timer node by its tag.
 */
#include "layers_scenes_transitions_nodes/CCTransitionProgress.h"

#include "CCDirector.h"
#include "actions/CCCallFunc.h"
#include "actions/CCProgressFromTo.h"
#include "actions/CCSequence.h"
#include "misc_nodes/CCProgressTimer.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// Tag of the timer node; onExit uses it to remove the node.
const int kSceneRadial = 0xC001;

}

CCTransitionProgress* CCTransitionProgress::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionProgress(),
                              [&](CCTransitionProgress* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionProgress::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void CCTransitionProgress::setupTransition()
{
    // By default the out scene is captured and its picture runs from 100 down to 0 above the in
    // scene, which sceneOrder keeps underneath.
    m_pSceneToBeModified = m_pOutScene;
    m_fFrom = 100;
    m_fTo = 0;
}

CCProgressTimer* CCTransitionProgress::progressTimerNodeWithRenderTexture(CCRenderTexture* texture)
{
    (void)texture;
    return nullptr;
}

CCProgressTimer* CCTransitionProgress::centredTimer(CCRenderTexture* texture)
{
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    // The timer wraps the texture's own sprite and sits at the window's centre, anchored at its
    // centre, so it lines up with the scenes.
    CCProgressTimer* node = CCProgressTimer::create(texture->getSprite());
    // The texture's picture is stored upside down.
    node->getSprite()->setFlipY(true);
    node->setPosition(CCPoint(size.width / 2, size.height / 2));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    return node;
}

void CCTransitionProgress::onEnter()
{
    CCTransitionScene::onEnter();
    setupTransition();

    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    CCRenderTexture* texture = CCRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!texture)
    {
        // Nothing would ever call finish.
        CCLog("CCTransitionProgress: no render texture for the scene; switching at once");
        finish();
        return;
    }
    texture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
    texture->setPosition(CCPoint(size.width / 2, size.height / 2));
    texture->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // Cleared to opaque black before the scene is drawn, so any area the scene leaves empty shows
    // black.
    texture->clear(0, 0, 0, 1);
    texture->begin();
    m_pSceneToBeModified->visit();
    texture->end();

    // The picture now stands in for the out scene, so the real scenes can swap at once; from here
    // the captured scene is seen only through the timer.
    if (m_pSceneToBeModified == m_pOutScene)
    {
        hideOutShowIn();
    }
    // A null node leads to the same early hand-over as a missing texture; when the out scene was
    // captured, the scenes have already swapped at this point.
    CCProgressTimer* node = progressTimerNodeWithRenderTexture(texture);
    if (!node)
    {
        CCLog("CCTransitionProgress: no progress timer to show the scene; switching at once");
        finish();
        return;
    }
    node->runAction(CCSequence::create(CCProgressFromTo::create(m_fDuration, m_fFrom, m_fTo),
                                       CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                       nullptr));
    // Z order 2 puts the timer above both scenes. The tag lets onExit remove it, with cleanup, if
    // the transition is left before its end.
    addChild(node, 2, kSceneRadial);
}

void CCTransitionProgress::onExit()
{
    removeChildByTag(kSceneRadial, true);
    CCTransitionScene::onExit();
}

NS_CC_END
