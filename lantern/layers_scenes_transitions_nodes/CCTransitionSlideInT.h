#ifndef LANTERN_CCTRANSITIONSLIDEINT_H
#define LANTERN_CCTRANSITIONSLIDEINT_H

// Both scenes slide, the in scene arriving from the top, under the out scene.

#include "layers_scenes_transitions_nodes/CCTransitionSlideInL.h"

NS_CC_BEGIN

class CC_DLL CCTransitionSlideInT : public CCTransitionSlideInL
{
public:
    static CCTransitionSlideInT* create(float t, CCScene* scene);
    void sceneOrder() override;
    void initScenes() override;
    CCActionInterval* action() override;
};

NS_CC_END

#endif
