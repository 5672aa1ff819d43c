#ifndef LANTERN_CCTRANSITIONFLIPX_H
#define LANTERN_CCTRANSITIONFLIPX_H

// The out scene turns away about the vertical axis, then the in scene turns in.

#include "layers_scenes_transitions_nodes/CCTransitionSceneOriented.h"

NS_CC_BEGIN

class CC_DLL CCTransitionFlipX : public CCTransitionSceneOriented
{
public:
    static CCTransitionFlipX* create(float t, CCScene* scene, tOrientation o);
    void onEnter() override;
};

NS_CC_END

#endif
