#include "layers_scenes_transitions_nodes/CCTransitionCrossFade.h"

#include "CCDirector.h"
#include "actions/CCCallFunc.h"
#include "actions/CCFadeTo.h"
#include "actions/CCSequence.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

const int kSceneFade = static_cast<int>(0xFADEFADE);

// The scene drawn once into a texture of the window's size, centred; null when the window
// can have no texture.
CCRenderTexture* snapshot(CCScene* scene)
{
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    CCRenderTexture* texture = CCRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!texture)
    {
        return nullptr;
    }
    texture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
    texture->setPosition(CCPoint(size.width / 2, size.height / 2));
    texture->setAnchorPoint(CCPoint(0.5f, 0.5f));
    texture->begin();
    scene->visit();
    texture->end();
    return texture;
}

}

CCTransitionCrossFade* CCTransitionCrossFade::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionCrossFade(),
                              [&](CCTransitionCrossFade* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionCrossFade::onEnter()
{
    CCTransitionScene::onEnter();
    CCRenderTexture* inTexture = snapshot(m_pInScene);
    CCRenderTexture* outTexture = inTexture ? snapshot(m_pOutScene) : nullptr;
    if (!outTexture)
    {
        // Nothing would ever call finish.
        CCLog("CCTransitionCrossFade: no render texture for the scenes; switching at once");
        finish();
        return;
    }
    CCSprite* inSprite = inTexture->getSprite();
    CCSprite* outSprite = outTexture->getSprite();
    inSprite->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE});
    outSprite->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});

    CCLayerColor* layer = CCLayerColor::create(ccc4(0, 0, 0, 0));
    layer->addChild(inTexture);
    layer->addChild(outTexture);
    inSprite->setOpacity(255);
    outSprite->setOpacity(255);
    outSprite->runAction(CCSequence::create(
        CCFadeTo::create(m_fDuration, 0), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::hideOutShowIn)),
        CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)), nullptr));
    addChild(layer, 2, kSceneFade);
}

void CCTransitionCrossFade::onExit()
{
    // Cleaned: a cross-fade left before its end would keep the fading action, and with it
    // the transition, in the action manager.
    removeChildByTag(kSceneFade, true);
    CCTransitionScene::onExit();
}

void CCTransitionCrossFade::draw()
{
    // Without snapshots the scenes are drawn as they are until the hand-over.
    if (!getChildByTag(kSceneFade))
    {
        CCTransitionScene::draw();
    }
}

NS_CC_END
