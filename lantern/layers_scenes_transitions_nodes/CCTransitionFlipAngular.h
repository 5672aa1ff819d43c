#ifndef LANTERN_CCTRANSITIONFLIPANGULAR_H
#define LANTERN_CCTRANSITIONFLIPANGULAR_H

// The out scene turns away about a diagonal axis, then the in scene turns in about the other.

#include "layers_scenes_transitions_nodes/CCTransitionSceneOriented.h"

NS_CC_BEGIN

class CC_DLL CCTransitionFlipAngular : public CCTransitionSceneOriented
{
public:
    static CCTransitionFlipAngular* create(float t, CCScene* scene, tOrientation o);
    void onEnter() override;
};

NS_CC_END

#endif
