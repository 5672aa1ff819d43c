/*
 * Fades through a colour. onEnter hides the in scene and adds a colour layer with alpha 0 above
 * both scenes. The layer fades in over half the duration, the scenes swap, then it fades out over
 * the other half and the transition finishes. onExit removes the layer by its tag.
 */
#include "layers_scenes_transitions_nodes/CCTransitionFade.h"

#include "actions/CCCallFunc.h"
#include "actions/CCFadeIn.h"
#include "actions/CCFadeOut.h"
#include "actions/CCSequence.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// Tag of the colour layer; it is used to start the layer's action and to remove the layer on exit.
const int kSceneFade = static_cast<int>(0xFADEFADE);

}

CCTransitionFade* CCTransitionFade::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionFade(), [&](CCTransitionFade* p) { return p->initWithDuration(t, scene); });
}

CCTransitionFade* CCTransitionFade::create(float t, CCScene* scene, const ccColor3B& color)
{
    return createAutoreleased(new CCTransitionFade(),
                              [&](CCTransitionFade* p) { return p->initWithDuration(t, scene, color); });
}

bool CCTransitionFade::initWithDuration(float t, CCScene* scene)
{
    return initWithDuration(t, scene, ccBLACK);
}

bool CCTransitionFade::initWithDuration(float t, CCScene* scene, const ccColor3B& color)
{
    if (!CCTransitionScene::initWithDuration(t, scene))
    {
        return false;
    }
    m_tColor = ccc4(color.r, color.g, color.b, 0);
    return true;
}

void CCTransitionFade::onEnter()
{
    CCTransitionScene::onEnter();
    CCLayerColor* layer = CCLayerColor::create(m_tColor);
    // The in scene stays hidden until hideOutShowIn, which runs when the layer is fully opaque and
    // covers both scenes.
    m_pInScene->setVisible(false);
    addChild(layer, 2, kSceneFade);
    // With a duration of 2, the layer is opaque at 1 second, when the scenes swap, and clear again
    // at 2, when finish runs.
    getChildByTag(kSceneFade)->runAction(CCSequence::create(
        CCFadeIn::create(m_fDuration / 2), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::hideOutShowIn)),
        CCFadeOut::create(m_fDuration / 2), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
        nullptr));
}

void CCTransitionFade::onExit()
{
    CCTransitionScene::onExit();
    // Cleaned: a fade left before its end would keep its layer's action, and with it the
    // transition, in the action manager.
    removeChildByTag(kSceneFade, true);
}

NS_CC_END
