#ifndef LANTERN_CCTRANSITIONPAGETURN_H
#define LANTERN_CCTRANSITIONPAGETURN_H

// The out scene curls away like a page, uncovering the in scene; backwards, the in scene
// uncurls into place over the out scene.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"

NS_CC_BEGIN

class CCActionInterval;

class CC_DLL CCTransitionPageTurn : public CCTransitionScene
{
public:
    CCTransitionPageTurn() : m_bBack(false) {}

    static CCTransitionPageTurn* create(float t, CCScene* scene, bool backwards);
    // backwards is stored before the base initialiser, whose sceneOrder reads it.
    virtual bool initWithDuration(float t, CCScene* scene, bool backwards);
    using CCTransitionScene::initWithDuration;

    void onEnter() override;
    // Backwards, the in scene is drawn on top.
    void sceneOrder() override;

    // The page turn over a grid of that size, reversed when going backwards.
    CCActionInterval* actionWithSize(const CCSize& vector);

protected:
    bool m_bBack;
};

NS_CC_END

#endif
