#ifndef LANTERN_CCDIRECTOR_H
#define LANTERN_CCDIRECTOR_H

// The process-wide controller of the engine. So far it creates and hands out the scheduler
// and the action manager, keeps the window size, the frame rate and the content scale
// factor, and converts between UIKit-style and GL coordinates.

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCScheduler;
class CCActionManager;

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

    // Created and initialised on the first call.
    static CCDirector* sharedDirector();

    virtual bool init();

    virtual CCScheduler* getScheduler() { return m_pScheduler; }
    virtual void setScheduler(CCScheduler* pScheduler);
    virtual CCActionManager* getActionManager() { return m_pActionManager; }
    virtual void setActionManager(CCActionManager* pActionManager);

    float getContentScaleFactor() { return m_fContentScaleFactor; }
    void setContentScaleFactor(float scaleFactor) { m_fContentScaleFactor = scaleFactor; }

    // The window size in points: the design resolution.
    CCSize getWinSize() { return m_obWinSizeInPoints; }
    void setWinSizeInPoints(const CCSize& size) { m_obWinSizeInPoints = size; }
    CCSize getVisibleSize() { return m_obWinSizeInPoints; }

    // Seconds per frame.
    double getAnimationInterval() { return m_dAnimationInterval; }
    // Frames drawn since start.
    unsigned int getTotalFrames() { return m_uTotalFrames; }

    // Blending for premultiplied alpha, no depth test, the current projection, black clear colour.
    void setGLDefaultValues();
    // Loads the projection and model-view matrices for a 2D or 3D view of the window.
    void setProjection(ccDirectorProjection kProjection);
    ccDirectorProjection getProjection() { return m_eProjection; }
    // The eye distance of the 3D projection.
    float getZEye();
    // The statistics labels come with the label atlas; until then there are none to build.
    void createStatsLabel();

    // A point with the origin at the top left to one with the origin at the bottom left,
    // through the current projection and model-view matrices, and back.
    CCPoint convertToGL(const CCPoint& obPoint);
    CCPoint convertToUI(const CCPoint& obPoint);

    // Unschedules everything and destroys the director; the next sharedDirector builds a new one.
    void purgeDirector();

protected:
    CCScheduler* m_pScheduler;
    CCActionManager* m_pActionManager;
    ccDirectorProjection m_eProjection;
    double m_dAnimationInterval;
    unsigned int m_uTotalFrames;
    CCSize m_obWinSizeInPoints;
    float m_fContentScaleFactor;
};

NS_CC_END

#endif
