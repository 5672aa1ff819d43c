#ifndef LANTERN_CCTRANSITIONSCENE_H
#define LANTERN_CCTRANSITIONSCENE_H

// A scene that the director runs in place of a plain scene for a while: it holds the scene
// that leaves and the one that arrives, draws both, animates them with actions, and at the
// end asks the director to replace it by the arriving scene. Touches are off meanwhile.

#include "layers_scenes_transitions_nodes/CCScene.h"

NS_CC_BEGIN

class CCFiniteTimeAction;

class CC_DLL CCTransitionScene : public CCScene
{
public:
    // Every field starts empty: the destructor releases only scenes an init has taken.
    CCTransitionScene();
    ~CCTransitionScene() override;

    // Null, with a log line, for a null in scene or one that is running already.
    static CCTransitionScene* create(float t, CCScene* scene);

    void draw() override;
    void onEnter() override;
    void onExit() override;
    // Cleans the out scene too when the hand-over came from a replaceScene.
    void cleanup() override;

    virtual bool initWithDuration(float t, CCScene* scene);
    // Decides which scene is drawn on top; the base draws the in scene on top.
    virtual void sceneOrder();

    // Puts both scenes back to rest and hands over at the next scheduler update, not inside
    // the action that called it.
    void finish();
    void hideOutShowIn();
    void setNewScene(float dt);

    CCScene* getInScene() { return m_pInScene; }
    CCScene* getOutScene() { return m_pOutScene; }
    float getDuration() { return m_fDuration; }
    bool isInSceneOnTop() { return m_bIsInSceneOnTop; }

protected:
    // The ending of the grid transitions: the action, finish, then the grid of the node that
    // ran it deactivated.
    CCFiniteTimeAction* withFinishAndStopGrid(CCFiniteTimeAction* action);
    // The grid of the tile transitions: twelve rows and as many whole columns as keep the tiles
    // about square in the window.
    static CCSize tileGridSize();

    CCScene* m_pInScene;
    CCScene* m_pOutScene;
    float m_fDuration;
    bool m_bIsInSceneOnTop;
    bool m_bIsSendCleanupToScene;

private:
    // The two scenes are not children, so the tree's checks never see a scene that holds
    // the transition showing it: a pass into them runs only when this transition is not
    // inside one already and fewer than kMaxNestedTransitions passes are open.
    static const int kMaxNestedTransitions = 32;
    template <typename Pass>
    void passIntoScenes(Pass&& pass);
    bool m_bInScenePass = false;
};

NS_CC_END

#endif
