#ifndef LANTERN_CCTRANSITIONSCENEORIENTED_H
#define LANTERN_CCTRANSITIONSCENEORIENTED_H

// A transition that goes one of two ways: the flips compare the orientation with one value.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"

NS_CC_BEGIN

enum tOrientation
{
    kCCTransitionOrientationLeftOver = 0,
    kCCTransitionOrientationRightOver = 1,
    kCCTransitionOrientationUpOver = 0,
    kCCTransitionOrientationDownOver = 1,
};

class CC_DLL CCTransitionSceneOriented : public CCTransitionScene
{
public:
    CCTransitionSceneOriented() : m_eOrientation(kCCTransitionOrientationLeftOver) {}

    static CCTransitionSceneOriented* create(float t, CCScene* scene, tOrientation orientation);

    using CCTransitionScene::initWithDuration;
    // The orientation is kept only when the base initialiser succeeded.
    virtual bool initWithDuration(float t, CCScene* scene, tOrientation orientation);

protected:
    // The flips: the out scene turns away about the axis at angle X from the vertical in the
    // first half, the in scene turns in about its own in the second; the turn is clockwise
    // when the orientation is the forward one. Zooming halves both scenes while turned away.
    void runFlip(tOrientation forward, float inAngleX, float outAngleX, bool zoom);

    tOrientation m_eOrientation;
};

NS_CC_END

#endif
