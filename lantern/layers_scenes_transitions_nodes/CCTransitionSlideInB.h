#ifndef LANTERN_CCTRANSITIONSLIDEINB_H
#define LANTERN_CCTRANSITIONSLIDEINB_H

// Both scenes slide, the in scene arriving from the bottom, the in scene on top.

#include "layers_scenes_transitions_nodes/CCTransitionSlideInL.h"

NS_CC_BEGIN

class CC_DLL CCTransitionSlideInB : public CCTransitionSlideInL
{
public:
    static CCTransitionSlideInB* create(float t, CCScene* scene);
    void sceneOrder() override;
    void initScenes() override;
    CCActionInterval* action() override;
};

NS_CC_END

#endif
