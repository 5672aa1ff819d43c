#ifndef LANTERN_CCTRANSITIONSLIDEINR_H
#define LANTERN_CCTRANSITIONSLIDEINR_H

// Both scenes slide, the in scene arriving from the right, the in scene on top.

#include "layers_scenes_transitions_nodes/CCTransitionSlideInL.h"

NS_CC_BEGIN

class CC_DLL CCTransitionSlideInR : public CCTransitionSlideInL
{
public:
    static CCTransitionSlideInR* create(float t, CCScene* scene);
    void sceneOrder() override;
    void initScenes() override;
    CCActionInterval* action() override;
};

NS_CC_END

#endif
