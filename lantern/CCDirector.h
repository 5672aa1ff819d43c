#ifndef LANTERN_CCDIRECTOR_H
#define LANTERN_CCDIRECTOR_H

// The process-wide controller of the engine: it owns the engine services (scheduler, action
// manager, touch and keypad dispatchers, accelerometer), the GL view binding, the stack of
// scenes and the per-frame work (frame time, scheduler update, scene switch, drawing), the
// projection and content scale, and the resource-descrambling switch.

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCAccelerometer;
class CCActionManager;
class CCArray;
class CCEGLView;
class CCKeypadDispatcher;
class CCLabelAtlas;
class CCNode;
class CCScene;
class CCScheduler;
class CCTouchDispatcher;
class CCTransitionScene;

// Draw calls of the current frame; the drawing code adds to it, the director resets it.
extern unsigned int CC_DLL g_uNumberOfDraws;

enum ccDirectorProjection
{
    kCCDirectorProjection2D,
    kCCDirectorProjection3D,
    kCCDirectorProjectionCustom,
    kCCDirectorProjectionDefault = kCCDirectorProjection3D,
};

class CC_DLL CCDirector : public CCObject
{
public:
    CCDirector();
    ~CCDirector() override;

    // Created (as the display-link director) and initialised on the first call.
    static CCDirector* sharedDirector();

    virtual bool init();
    // A stable id of the class, computed once from its type name.
    virtual long getClassTypeInfo();

    // Seconds per frame.
    virtual void setAnimationInterval(double dValue) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    // One display-link tick.
    virtual void mainLoop() = 0;

    virtual CCScheduler* getScheduler() { return m_pScheduler; }
    virtual void setScheduler(CCScheduler* pScheduler);
    virtual CCActionManager* getActionManager() { return m_pActionManager; }
    virtual void setActionManager(CCActionManager* pActionManager);
    virtual CCTouchDispatcher* getTouchDispatcher() { return m_pTouchDispatcher; }
    virtual void setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher);
    virtual CCKeypadDispatcher* getKeypadDispatcher() { return m_pKeypadDispatcher; }
    virtual void setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher);
    // Owned: the one replaced is deleted.
    virtual CCAccelerometer* getAccelerometer() { return m_pAccelerometer; }
    virtual void setAccelerometer(CCAccelerometer* pAccelerometer);
    // Seconds between the last two frames.
    virtual float getDeltaTime() { return m_fDeltaTime; }

    // Binds the view: GPU information, window size, GL defaults, and the view's touches go
    // to the touch dispatcher, switched on. Null is refused. Views are not deleted here: the
    // engine's view is a process-wide object.
    void setOpenGLView(CCEGLView* pobOpenGLView);
    CCEGLView* getOpenGLView() { return m_pobOpenGLView; }
    // Premultiplied alpha blending, no depth test, the current projection, black clear colour.
    void setGLDefaultValues();
    void setDepthTest(bool bOn);
    // Loads the projection and model-view matrices for a 2D or 3D view of the window.
    void setProjection(ccDirectorProjection kProjection);
    ccDirectorProjection getProjection() { return m_eProjection; }
    void setViewport();
    // The eye distance of the 3D projection.
    float getZEye();

    float getContentScaleFactor() { return m_fContentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);
    bool isDisplayStats() { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }
    float getSecondsPerFrame() { return m_fSecondsPerFrame; }
    double getAnimationInterval() { return m_dAnimationInterval; }
    bool isPaused() { return m_bPaused; }
    // Frames drawn since start.
    unsigned int getTotalFrames() { return m_uTotalFrames; }
    // The next frame measures a delta time of 0.
    void setNextDeltaTimeZero(bool bNextDeltaTimeZero) { m_bNextDeltaTimeZero = bNextDeltaTimeZero; }
    bool isNextDeltaTimeZero() { return m_bNextDeltaTimeZero; }
    // Visited after the running scene; retained.
    void setNotificationNode(CCNode* node);
    CCNode* getNotificationNode() { return m_pNotificationNode; }
    // The descrambling switch that the file utilities ask.
    bool isNeedEncrypt() { return m_bNeedEncrypt; }
    void setNeedEncrypt(bool bNeedEncrypt) { m_bNeedEncrypt = bNeedEncrypt; }

    // The window size in points: the design resolution, kept current by the GL view.
    CCSize getWinSize() { return m_obWinSizeInPoints; }
    void setWinSizeInPoints(const CCSize& size) { m_obWinSizeInPoints = size; }
    CCSize getWinSizeInPixels();
    // The view's; zero without a view.
    CCSize getVisibleSize();
    CCPoint getVisibleOrigin();
    // A point with the origin at the top left to one with the origin at the bottom left,
    // through the current projection and model-view matrices, and back.
    CCPoint convertToGL(const CCPoint& obPoint);
    CCPoint convertToUI(const CCPoint& obPoint);

    // Scene changes take effect at the next frame, after the scheduler update.
    CCScene* getRunningScene() { return m_pRunningScene; }
    void runWithScene(CCScene* pScene);
    void pushScene(CCScene* pScene);
    // The top of the stack is replaced; the outgoing scene is cleaned up at the switch.
    void replaceScene(CCScene* pScene);
    // Whether the running scene is cleaned up at the next switch: set by replaceScene and
    // popScene, cleared by runWithScene, pushScene and popToSceneStackLevel.
    bool isSendCleanupToScene() { return m_bSendCleanupToScene; }
    // Popping the last scene ends the director.
    void popScene();
    void popToRootScene();
    // Level 0 ends the director; a level at or above the stack size changes nothing.
    void popToSceneStackLevel(int level);
    // The director is purged at the start of the next tick.
    void end();

    // Drawing at 4 frames a second, without scheduler updates.
    void pause();
    void resume();

    // One frame: delta time, scheduler, scene switch, drawing, buffer swap.
    void drawScene();

    // The bitmap-font cache, unused textures and the file utilities' cached paths.
    void purgeCachedData();
    // Configuration values: frame rate, statistics, projection, PNG pixel format.
    void setDefaultValues();
    // Rebuilds the three statistics labels from the embedded char map, scaled to the view's
    // design height; none when the image does not decode or there is no view.
    void createStatsLabel();

    // Stops everything, purges the engine caches, ends the view and destroys the director;
    // the next sharedDirector builds a new one.
    void purgeDirector();

protected:
    // Counts the frame, refreshes the texts twice a second and draws the three labels.
    void showStats();
    void releaseStatsLabels();
    void calculateDeltaTime();
    void calculateMPF();
    void setNextScene();
    // Exits (and cleans, when asked) the running scene before the next scene, which is plain
    // or none; a transition that has not handed over takes its in scene along.
    void leaveRunningScene(CCTransitionScene* runningTransition, bool cleanup);

    CCScheduler* m_pScheduler;
    CCActionManager* m_pActionManager;
    CCTouchDispatcher* m_pTouchDispatcher;
    CCKeypadDispatcher* m_pKeypadDispatcher;
    CCAccelerometer* m_pAccelerometer;
    float m_fDeltaTime;
    bool m_bPurgeDirecotorInNextLoop;
    CCEGLView* m_pobOpenGLView;
    double m_dAnimationInterval;
    double m_dOldAnimationInterval;
    bool m_bDisplayStats;
    float m_fAccumDt;
    float m_fFrameRate;
    bool m_bPaused;
    unsigned int m_uTotalFrames;
    unsigned int m_uFrames;
    float m_fSecondsPerFrame;
    CCScene* m_pRunningScene;
    // Held by the scene stack, not retained here.
    CCScene* m_pNextScene;
    bool m_bSendCleanupToScene;
    CCArray* m_pobScenesStack;
    // Seconds on the frame clock.
    double m_dLastUpdate;
    bool m_bNextDeltaTimeZero;
    ccDirectorProjection m_eProjection;
    CCSize m_obWinSizeInPoints;
    float m_fContentScaleFactor;
    CCNode* m_pNotificationNode;
    bool m_bNeedEncrypt;
    long m_nClassTypeInfo;
    CCLabelAtlas* m_pFPSLabel;
    CCLabelAtlas* m_pSPFLabel;
    CCLabelAtlas* m_pDrawsLabel;
};

NS_CC_END

#endif
