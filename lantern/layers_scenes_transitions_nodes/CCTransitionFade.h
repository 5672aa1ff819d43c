#ifndef LANTERN_CCTRANSITIONFADE_H
#define LANTERN_CCTRANSITIONFADE_H

// A colour layer fades in over the out scene, the scenes are swapped while it is opaque, and
// it fades out over the in scene.

#include "ccTypes.h"
#include "layers_scenes_transitions_nodes/CCTransitionScene.h"

NS_CC_BEGIN

class CC_DLL CCTransitionFade : public CCTransitionScene
{
public:
    CCTransitionFade() : m_tColor() {}

    // Through black.
    static CCTransitionFade* create(float t, CCScene* scene);
    static CCTransitionFade* create(float t, CCScene* scene, const ccColor3B& color);

    void onEnter() override;
    void onExit() override;

    bool initWithDuration(float t, CCScene* scene) override;
    virtual bool initWithDuration(float t, CCScene* scene, const ccColor3B& color);

protected:
    // The layer's colour, with alpha 0.
    ccColor4B m_tColor;
};

NS_CC_END

#endif
