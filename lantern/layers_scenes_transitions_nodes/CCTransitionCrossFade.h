#ifndef LANTERN_CCTRANSITIONCROSSFADE_H
#define LANTERN_CCTRANSITIONCROSSFADE_H

// Snapshots of both scenes, taken once at the start, the out scene's fading away over the in
// scene's; the scenes themselves are not drawn meanwhile.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"

NS_CC_BEGIN

class CC_DLL CCTransitionCrossFade : public CCTransitionScene
{
public:
    static CCTransitionCrossFade* create(float t, CCScene* scene);

    // Without a snapshot it logs and hands over at once.
    void onEnter() override;
    void onExit() override;
    // Only the snapshots' layer is drawn, when there are snapshots.
    void draw() override;
};

NS_CC_END

#endif
