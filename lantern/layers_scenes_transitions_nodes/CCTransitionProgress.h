#ifndef LANTERN_CCTRANSITIONPROGRESS_H
#define LANTERN_CCTRANSITIONPROGRESS_H

// A snapshot of one scene, taken once at the start, shown through a progress timer whose
// percentage runs from full to empty (or empty to full), so that the other scene is revealed
// or covered by a sweep, a bar or a rectangle. Its subclasses choose the timer.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"

NS_CC_BEGIN

class CCProgressTimer;
class CCRenderTexture;

class CC_DLL CCTransitionProgress : public CCTransitionScene
{
public:
    CCTransitionProgress() : m_fTo(0), m_fFrom(0), m_pSceneToBeModified(nullptr) {}

    static CCTransitionProgress* create(float t, CCScene* scene);

    // Without a snapshot or a timer (this class has none) it logs and hands over at once.
    void onEnter() override;
    void onExit() override;
    // The out scene is drawn on top.
    void sceneOrder() override;

    // The timer showing the snapshot; none here.
    virtual CCProgressTimer* progressTimerNodeWithRenderTexture(CCRenderTexture* texture);
    // Which scene is photographed and how the percentage runs: the out scene, 100 to 0.
    virtual void setupTransition();

protected:
    // A timer over the snapshot's sprite, flipped upright, centred in the window.
    static CCProgressTimer* centredTimer(CCRenderTexture* texture);

    float m_fTo;
    float m_fFrom;
    // Not retained: one of the two scenes.
    CCScene* m_pSceneToBeModified;
};

NS_CC_END

#endif
