/*
 * Implements the shared director: it owns the engine services, keeps the scene stack and does each
 * frame's work, while the display-link subclass drives the ticks through the pure virtual
 * animation methods. sharedDirector builds the director and runs init, which reads the
 * configuration, creates the scheduler, action manager and dispatchers, and pushes a pool on the
 * pool manager. setOpenGLView must come before drawing: it gathers GPU information, sets the
 * window size, builds the statistics labels and loads the projection. Scene calls only edit the
 * stack and m_pNextScene; drawScene swaps the next scene in after the scheduler update.
 * purgeDirector tears everything down and releases the director, whose destructor clears the
 * shared pointer.
 */
#include "CCDirector.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <vector>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "CCConfiguration.h"
#include "CCDisplayLinkDirector.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCPoolManager.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "kazmath/vec3.h"
#include "CCStatsImage.h"
#include "label_nodes/CCLabelAtlas.h"
#include "label_nodes/CCLabelBMFont.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "layers_scenes_transitions_nodes/CCTransitionScene.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCFrameClock.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "platform/linux/CCAccelerometer.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/CCNotificationCenter.h"
#include "support/CCPointExtension.h"
#include "support/ccUtils.h"
#include "support/user_default/CCUserDefault.h"
#include "textures/CCTexture2D.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTextureCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

NS_CC_BEGIN

unsigned int g_uNumberOfDraws = 0;

namespace {

// The director that sharedDirector hands out: set there, cleared by the destructor, and read by
// the descrambling callback.
CCDirector* s_SharedDirector = nullptr;

// Gives an interval of 1/60 seconds, about 0.0167, unless the configuration sets another positive
// rate.
const double kDefaultFramesPerSecond = 60.0;
// Set by pause; the interval from before the pause waits in m_dOldAnimationInterval for resume.
const double kPausedAnimationInterval = 0.25;
// Window height over this is the eye distance of the 3D projection.
const float kZEyeDivisor = 1.1566f;
// The 3D far plane is twice the eye distance, so a 320-point-high window gets an eye at about
// 276.7 and a far plane at about 553.4.
const float kFieldOfViewDegrees = 60.0f;
const float kPerspectiveNear = 0.1f;
// The 2D depth range is symmetric around z = 0, so vertex z values of either sign up to 1024 stay
// inside.
const float kOrthographicNear = -1024.0f;
const float kOrthographicFar = 1024.0f;
// The statistics texts change once more than this much delta time has built up; the frame rate is
// the frames counted over that time.
const float kStatsRefreshSeconds = 0.5f;
// The statistics texts are cut to this buffer, terminating zero included.
const size_t kStatsTextLength = 10;
// createStatsLabel removes the texture cached under this key before it builds new labels.
const char* const kStatsImageKey = "cc_fps_images";
// Char map cells are 12 x 32 texture pixels; the labels ignore the content scale, so these sizes
// hold on any screen.
const unsigned int kStatsCellWidth = 12;
const unsigned int kStatsCellHeight = 32;
// The design height at which the statistics show at scale 1.
const float kStatsDesignHeight = 320.0f;

// The formatted value cut to the statistics text buffer.
template <typename T>
std::array<char, kStatsTextLength> statsText(const char* format, T value)
{
    // The full text is formatted first, then nine bytes are copied whatever its length. A shorter
    // text brings its own terminator along, and the value-initialised array keeps the last byte
    // zero, so a text longer than nine characters loses its tail.
    char full[64];
    snprintf(full, sizeof(full), format, value);
    std::array<char, kStatsTextLength> text{};
    std::memcpy(text.data(), full, kStatsTextLength - 1);
    return text;
}

// A statistics label drawn in texture pixels whatever the content scale; owned by the caller.
CCLabelAtlas* newStatsLabel(const char* text, CCTexture2D* texture, float scale)
{
    // Ignoring the content scale keeps the cells in texture pixels; setScale below sizes the label
    // to the design height instead.
    CCLabelAtlas* label = new CCLabelAtlas();
    label->setIgnoreContentScaleFactor(true);
    if (!label->initWithString(text, texture, kStatsCellWidth, kStatsCellHeight, '.'))
    {
        // A failed init releases the new label, so callers only ever get null or a label holding
        // one reference they own.
        label->release();
        return nullptr;
    }
    label->setScale(scale);
    return label;
}

// Restores the default alpha pixel format on every path out of a scope.
class DefaultPixelFormatKeeper
{
public:
    // Captures the default in force when the keeper is made, before createStatsLabel switches it
    // to RGBA4444.
    DefaultPixelFormatKeeper()
        : m_saved(CCTexture2D::defaultAlphaPixelFormat())
    {
    }
    // Runs on every return from createStatsLabel, the early ones after a failed decode or texture
    // included.
    ~DefaultPixelFormatKeeper() { CCTexture2D::setDefaultAlphaPixelFormat(m_saved); }
    // Not copyable, so the saved format is restored exactly once.
    DefaultPixelFormatKeeper(const DefaultPixelFormatKeeper&) = delete;
    DefaultPixelFormatKeeper& operator=(const DefaultPixelFormatKeeper&) = delete;

private:
    CCTexture2DPixelFormat m_saved;
};

// The file utilities ask this without keeping a director alive.
bool descramblingSwitchedOn()
{
    // False while no director exists, so file reads made before sharedDirector, or after the
    // destructor cleared the pointer, get no descrambling.
    return s_SharedDirector && s_SharedDirector->isNeedEncrypt();
}

// A scene taken out of the running scene already (popToSceneStackLevel) is not told twice.
void exitScene(CCScene* pScene)
{
    // A scene that is not running gets neither call. The transition-start call comes first and the
    // exit second.
    if (pScene->isRunning())
    {
        pScene->onExitTransitionDidStart();
        pScene->onExit();
    }
}

// Unknown text leaves the projection unchanged and returns false; setDefaultValues ignores the
// result, so a bad setting keeps kCCDirectorProjectionDefault from the constructor.
bool applyProjectionSetting(const char* text, ccDirectorProjection* projection)
{
    if (strcmp(text, "3d") == 0)
    {
        *projection = kCCDirectorProjection3D;
    }
    else if (strcmp(text, "2d") == 0)
    {
        *projection = kCCDirectorProjection2D;
    }
    else if (strcmp(text, "custom") == 0)
    {
        *projection = kCCDirectorProjectionCustom;
    }
    else
    {
        return false;
    }
    return true;
}

// The match is exact and case-sensitive: "RGBA8888" or any other text leaves the global default
// alpha format as it was.
void applyPngPixelFormatSetting(const char* text)
{
    if (strcmp(text, "rgba8888") == 0)
    {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    }
    else if (strcmp(text, "rgba4444") == 0)
    {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    }
    else if (strcmp(text, "rgba5551") == 0)
    {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB5A1);
    }
}

}

// init runs before the pointer is handed out. After purgeDirector the pointer is null again, so
// the next call builds a fresh director.
CCDirector* CCDirector::sharedDirector()
{
    if (!s_SharedDirector)
    {
        s_SharedDirector = new CCDisplayLinkDirector();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

// Only zeroes the fields; the services and the scene stack exist only after init.
CCDirector::CCDirector()
    : m_pScheduler(nullptr)
    , m_pActionManager(nullptr)
    , m_pTouchDispatcher(nullptr)
    , m_pKeypadDispatcher(nullptr)
    , m_pAccelerometer(nullptr)
    , m_fDeltaTime(0.0f)
    , m_bPurgeDirecotorInNextLoop(false)
    , m_pobOpenGLView(nullptr)
    , m_dAnimationInterval(1.0 / kDefaultFramesPerSecond)
    , m_dOldAnimationInterval(1.0 / kDefaultFramesPerSecond)
    , m_bDisplayStats(false)
    , m_fAccumDt(0.0f)
    , m_fFrameRate(0.0f)
    , m_bPaused(false)
    , m_uTotalFrames(0)
    , m_uFrames(0)
    , m_fSecondsPerFrame(0.0f)
    , m_pRunningScene(nullptr)
    , m_pNextScene(nullptr)
    , m_bSendCleanupToScene(false)
    , m_pobScenesStack(nullptr)
    , m_dLastUpdate(0.0)
    , m_bNextDeltaTimeZero(false)
    , m_eProjection(kCCDirectorProjectionDefault)
    , m_fContentScaleFactor(1.0f)
    , m_pNotificationNode(nullptr)
    , m_bNeedEncrypt(false)
    , m_nClassTypeInfo(0)
    , m_pFPSLabel(nullptr)
    , m_pSPFLabel(nullptr)
    , m_pDrawsLabel(nullptr)
{
}

bool CCDirector::init()
{
    // The configuration comes first: it sets the animation intervals, the statistics flag and the
    // projection, none of which the lines below reset.
    setDefaultValues();

    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pNotificationNode = nullptr;
    // The stack retains every scene pushed; m_pNextScene points into it without a reference of its
    // own.
    m_pobScenesStack = new CCArray();
    m_pobScenesStack->init();
    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_uTotalFrames = 0;
    m_uFrames = 0;
    m_dLastUpdate = 0.0;
    m_bPaused = false;
    m_bPurgeDirecotorInNextLoop = false;
    m_obWinSizeInPoints = CCSizeZero;
    m_pobOpenGLView = nullptr;
    m_fContentScaleFactor = 1.0f;
    m_bNeedEncrypt = false;
    m_bNextDeltaTimeZero = false;

    // Each service starts with one reference, owned by the director and released in the
    // destructor.
    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    // Actions step before every other per-frame update.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);

    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new CCKeypadDispatcher();
    m_pAccelerometer = new CCAccelerometer();

    // Gives the director a pool of its own; the destructor pops it and then purges the pool
    // manager.
    CCPoolManager::sharedPoolManager()->push();
    // The file utilities get a plain function, not the director, so they never hold a pointer that
    // could outlive it.
    CCFileUtils::setDescrambleSwitch(&descramblingSwitchedOn);
    return true;
}

CCDirector::~CCDirector()
{
    // Whatever the releases below destroy must not reach a half-destroyed director.
    if (s_SharedDirector == this)
    {
        s_SharedDirector = nullptr;
    }
    releaseStatsLabels();
    CC_SAFE_RELEASE(m_pRunningScene);
    CC_SAFE_RELEASE(m_pNotificationNode);
    CC_SAFE_RELEASE(m_pobScenesStack);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    // The accelerometer is owned outright, so it is deleted rather than released, as
    // setAccelerometer also does.
    CC_SAFE_DELETE(m_pAccelerometer);
    // Pops the pool that init pushed, before the pool manager itself is purged.
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::purgePoolManager();
}

long CCDirector::getClassTypeInfo()
{
    // Zero marks a value not yet computed. The id comes from CCDirector's own type name, so every
    // subclass reports the same value.
    if (m_nClassTypeInfo == 0)
    {
        m_nClassTypeInfo = ccTypeInfoId(typeid(CCDirector).name());
    }
    return m_nClassTypeInfo;
}

void CCDirector::setDefaultValues()
{
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();

    // A missing key gives 60. The test !(fps > 0) also catches NaN, so zero, negative and NaN
    // rates fall back to 60; a setting of 30 gives an interval of about 0.0333 seconds.
    double fps = conf->getNumber("lantern.fps", kDefaultFramesPerSecond);
    if (!(fps > 0.0))
    {
        CCLog("CCDirector: frame rate %g refused, %g used", fps, kDefaultFramesPerSecond);
        fps = kDefaultFramesPerSecond;
    }
    // Both intervals are set, so a resume after a pause, with no setAnimationInterval before it,
    // returns to this rate.
    m_dOldAnimationInterval = m_dAnimationInterval = 1.0 / fps;

    m_bDisplayStats = conf->getBool("lantern.display_fps", false);
    // Only m_eProjection changes here; the matrices load in setGLDefaultValues once a view is
    // bound.
    applyProjectionSetting(conf->getCString("lantern.gl.projection", "3d"), &m_eProjection);
    applyPngPixelFormatSetting(conf->getCString("lantern.texture.pixel_format_for_png", "rgba8888"));
    CCTexture2D::PVRImagesHavePremultipliedAlpha(
        conf->getBool("lantern.texture.pvrv2_has_alpha_premultiplied", false));
}

void CCDirector::setScheduler(CCScheduler* pScheduler)
{
    // A new scheduler does not get the action manager's update that init registered on the old
    // one.
    ccReplaceRetained(m_pScheduler, pScheduler);
}

void CCDirector::setActionManager(CCActionManager* pActionManager)
{
    ccReplaceRetained(m_pActionManager, pActionManager);
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher)
{
    // The bound view must not keep sending touches to a dispatcher that may be gone.
    if (m_pobOpenGLView && m_pobOpenGLView->getTouchDelegate() == m_pTouchDispatcher)
    {
        m_pobOpenGLView->setTouchDelegate(pTouchDispatcher);
    }
    ccReplaceRetained(m_pTouchDispatcher, pTouchDispatcher);
}

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher)
{
    ccReplaceRetained(m_pKeypadDispatcher, pKeypadDispatcher);
}

void CCDirector::setAccelerometer(CCAccelerometer* pAccelerometer)
{
    // The same pointer returns early; deleting it first would leave the field pointing at freed
    // memory.
    if (m_pAccelerometer == pAccelerometer)
    {
        return;
    }
    // The director owns the new accelerometer from here; null is accepted and leaves none.
    delete m_pAccelerometer;
    m_pAccelerometer = pAccelerometer;
}

void CCDirector::setNotificationNode(CCNode* node)
{
    ccReplaceRetained(m_pNotificationNode, node);
}

void CCDirector::setOpenGLView(CCEGLView* pobOpenGLView)
{
    if (!pobOpenGLView)
    {
        CCLog("CCDirector: setOpenGLView with a null view ignored");
        return;
    }
    // Rebinding the current view does nothing, so GPU information and statistics labels are not
    // rebuilt.
    if (pobOpenGLView == m_pobOpenGLView)
    {
        return;
    }
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    // gatherGPUInfo needs a current GL context, which a bound view provides; until it runs, the
    // configuration's limits read 0.
    conf->gatherGPUInfo();
    if (CCDebugLogEnabled())
    {
        CCDebugLogLine(conf->dumpInfo().c_str());
    }

    m_pobOpenGLView = pobOpenGLView;
    // The size must be set before the calls below: setProjection refuses a 0 x 0 window.
    m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
    // The labels only need the view and its design height, not the projection.
    createStatsLabel();
    setGLDefaultValues();
    // A dispatcher replaced by null leaves the view's touch delegate as it was.
    if (m_pTouchDispatcher)
    {
        m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
        m_pTouchDispatcher->setDispatchEvents(true);
    }
}

void CCDirector::setGLDefaultValues()
{
    // Source colours count as already multiplied by alpha; the destination keeps 1 minus source
    // alpha of itself.
    ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // Reloads the matrices for the stored projection, now that the window size is known.
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void CCDirector::setDepthTest(bool bOn)
{
    if (!bOn)
    {
        glDisable(GL_DEPTH_TEST);
        return;
    }
    // Depth clears to the far value 1, and GL_LEQUAL lets fragments of equal depth draw in drawing
    // order.
    glClearDepthf(1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

float CCDirector::getZEye()
{
    // A 480 x 320 window gives 320 / 1.1566, about 276.7 points.
    return m_obWinSizeInPoints.height / kZEyeDivisor;
}

void CCDirector::setViewport()
{
    if (m_pobOpenGLView)
    {
        // Without a view nothing happens; otherwise the viewport spans the whole window in points,
        // from the origin.
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
    }
}

void CCDirector::setProjection(ccDirectorProjection kProjection)
{
    const CCSize size = m_obWinSizeInPoints;
    // A window with no area would divide by zero in the aspect ratio. The projection is still
    // stored, so setGLDefaultValues loads it once a size is known.
    if (size.width <= 0.0f || size.height <= 0.0f)
    {
        CCLog("CCDirector: no projection for a window of %g x %g points", size.width, size.height);
        m_eProjection = kProjection;
        return;
    }
    setViewport();
    switch (kProjection)
    {
    case kCCDirectorProjection2D:
    {
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 orthoMatrix;
        // Maps x from 0 to width and y from 0 to height onto the whole viewport: one unit is one
        // point, with the origin at the bottom left.
        kmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, kOrthographicNear,
                                     kOrthographicFar);
        kmGLMultMatrix(&orthoMatrix);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        break;
    }
    case kCCDirectorProjection3D:
    {
        const float zeye = getZEye();
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 perspective;
        // The aspect is width over height, so 480 x 320 gives 1.5. With the eye at zeye and the
        // far plane at twice that, the plane z = 0 lies halfway between eye and far plane.
        kmMat4PerspectiveProjection(&perspective, kFieldOfViewDegrees, size.width / size.height,
                                    kPerspectiveNear, zeye * 2);
        kmGLMultMatrix(&perspective);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        // The camera sits over the window's centre, looks down at z = 0 and keeps y up.
        kmVec3 eye = {size.width / 2, size.height / 2, zeye};
        kmVec3 center = {size.width / 2, size.height / 2, 0.0f};
        kmVec3 up = {0.0f, 1.0f, 0.0f};
        kmMat4 lookAt;
        kmMat4LookAt(&lookAt, &eye, &center, &up);
        kmGLMultMatrix(&lookAt);
        break;
    }
    default:
        // A custom projection belongs to a projection delegate, which nothing installs.
        break;
    }
    // Stored after the matrices, custom included, for which nothing is loaded.
    m_eProjection = kProjection;
    ccSetProjectionMatrixDirty();
}

void CCDirector::setContentScaleFactor(float scaleFactor)
{
    // An unchanged factor does nothing; any change rebuilds the statistics labels.
    if (scaleFactor == m_fContentScaleFactor)
    {
        return;
    }
    m_fContentScaleFactor = scaleFactor;
    createStatsLabel();
}

void CCDirector::releaseStatsLabels()
{
    // Each pointer is nulled, so a second call, as createStatsLabel and purgeDirector may make,
    // releases nothing twice.
    CC_SAFE_RELEASE_NULL(m_pFPSLabel);
    CC_SAFE_RELEASE_NULL(m_pSPFLabel);
    CC_SAFE_RELEASE_NULL(m_pDrawsLabel);
}

void CCDirector::createStatsLabel()
{
    // Existing FPS and SPF labels mean an earlier build; they, their cached texture and the file
    // utilities' cached entries go before the rebuild.
    if (m_pFPSLabel && m_pSPFLabel)
    {
        releaseStatsLabels();
        CCTextureCache::sharedTextureCache()->removeTextureForKey(kStatsImageKey);
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    // Without a view the old labels are gone and none are made; setOpenGLView calls this again
    // once a view is bound.
    if (!m_pobOpenGLView)
    {
        return;
    }
    // A failed decoding leaves the format as it was too.
    DefaultPixelFormatKeeper keeper;
    // The char map texture is made in RGBA4444; the keeper puts the caller's format back on every
    // return.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);

    CCImage* image = new CCImage();
    std::vector<unsigned char> png(cc_fps_images_png(), cc_fps_images_png() + cc_fps_images_len());
    bool decoded = image->initWithImageData(png.data(), static_cast<int>(png.size()), CCImage::kFmtUnKnown, 0, 0, 8);
    // Cached under kStatsImageKey, so the next rebuild can remove it by that key.
    CCTexture2D* texture = decoded ? CCTextureCache::sharedTextureCache()->addUIImage(image, kStatsImageKey) : nullptr;
    // Released whether or not a texture was made from it.
    image->release();
    if (!texture)
    {
        CCLog(decoded ? "CCDirector: no statistics texture could be made of the image"
                      : "CCDirector: the statistics image can not be decoded");
        return;
    }

    // A design height of 640 points gives scale 2; 320 gives 1.
    float scale = m_pobOpenGLView->getDesignResolutionSize().height / kStatsDesignHeight;
    m_pFPSLabel = newStatsLabel("00.0", texture, scale);
    m_pSPFLabel = newStatsLabel("0.000", texture, scale);
    m_pDrawsLabel = newStatsLabel("000", texture, scale);
    // One failed label discards all three, so showStats draws all three labels or none.
    if (!m_pFPSLabel || !m_pSPFLabel || !m_pDrawsLabel)
    {
        releaseStatsLabels();
        return;
    }
    CCPoint origin = getVisibleOrigin();
    // The labels stack up from the visible origin: draws at 34 x scale points, seconds per frame
    // at 17, frames per second at the bottom; at scale 2 the draws label sits 68 points up.
    m_pDrawsLabel->setPosition(ccpAdd(ccp(0, 34 * scale), origin));
    m_pSPFLabel->setPosition(ccpAdd(ccp(0, 17 * scale), origin));
    m_pFPSLabel->setPosition(origin);
}

CCSize CCDirector::getWinSizeInPixels()
{
    // Points times the content scale: 480 x 320 at factor 2 gives 960 x 640.
    return CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

CCSize CCDirector::getVisibleSize()
{
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleSize() : CCSizeZero;
}

CCPoint CCDirector::getVisibleOrigin()
{
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : CCPointZero;
}

CCPoint CCDirector::convertToGL(const CCPoint& uiPoint)
{
    const CCSize glSize = m_obWinSizeInPoints;
    // A window with no area would divide by zero below, so the point comes back unchanged.
    if (glSize.width <= 0.0f || glSize.height <= 0.0f)
    {
        CCLog("CCDirector: can not convert (%g, %g) to GL without a window size", uiPoint.x, uiPoint.y);
        return uiPoint;
    }
    kmMat4 transform;
    // The current projection times model-view matrix, so the result depends on the matrices loaded
    // at the time of the call.
    kmGLGetMVPMatrix(&transform);
    kmMat4 inverse;
    // A singular matrix has no inverse; the point is returned as given.
    if (!kmMat4Inverse(&inverse, &transform))
    {
        CCLog("CCDirector: can not convert (%f, %f) to GL: the projection is singular", uiPoint.x,
              uiPoint.y);
        return uiPoint;
    }
    // The clip depth of the plane z = 0.
    const float zClip = transform.mat[14] / transform.mat[15];
    // UI x from 0 to width maps to -1 to 1, and UI y, which grows downwards, maps to 1 to -1; on
    // 480 x 320 the UI point (240, 80) gives clip (0, 0.5).
    kmVec3 clipCoord = {2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height,
                        zClip};
    kmVec3 glCoord;
    // The inverse takes the clip point back to GL coordinates, dividing by w; only x and y are
    // kept.
    kmVec3TransformCoord(&glCoord, &clipCoord, &inverse);
    return CCPoint(glCoord.x, glCoord.y);
}

CCPoint CCDirector::convertToUI(const CCPoint& glPoint)
{
    kmMat4 transform;
    kmGLGetMVPMatrix(&transform);
    kmVec3 glCoord = {glPoint.x, glPoint.y, 0.0f};
    kmVec3 clipCoord;
    // The GL point on the plane z = 0 goes to clip space. Clip x from -1 to 1 then maps to 0 to
    // width, and clip y from 1 to -1 to 0 to height, so clip (0, 0.5) on 480 x 320 gives (240,
    // 80).
    kmVec3TransformCoord(&clipCoord, &glCoord, &transform);
    const CCSize glSize = m_obWinSizeInPoints;
    return CCPoint(static_cast<float>(glSize.width * (clipCoord.x * 0.5 + 0.5)),
                   static_cast<float>(glSize.height * (-clipCoord.y * 0.5 + 0.5)));
}

void CCDirector::runWithScene(CCScene* pScene)
{
    if (!pScene)
    {
        CCLog("CCDirector: runWithScene with a null scene ignored");
        return;
    }
    // The scene only becomes the next one here; it runs from the first drawScene after
    // startAnimation.
    pushScene(pScene);
    startAnimation();
}

void CCDirector::pushScene(CCScene* pScene)
{
    if (!pScene)
    {
        CCLog("CCDirector: pushScene with a null scene ignored");
        return;
    }
    // The covered scene stays in the stack to be popped back to, so it is exited but not cleaned
    // up at the switch.
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(pScene);
    m_pNextScene = pScene;
}

void CCDirector::replaceScene(CCScene* pScene)
{
    if (!pScene)
    {
        CCLog("CCDirector: replaceScene with a null scene ignored");
        return;
    }
    const unsigned int count = m_pobScenesStack->count();
    if (count == 0)
    {
        CCLog("CCDirector: replaceScene without a running scene ignored");
        return;
    }
    m_bSendCleanupToScene = true;
    // The old top leaves the stack here, but m_pRunningScene still retains it, so it lives until
    // setNextScene exits, cleans and releases it.
    m_pobScenesStack->replaceObjectAtIndex(count - 1, pScene);
    m_pNextScene = pScene;
}

void CCDirector::popScene()
{
    if (m_pobScenesStack->count() == 0)
    {
        CCLog("CCDirector: popScene with no scene ignored");
        return;
    }
    // The popped scene stays alive while it runs, held by m_pRunningScene.
    m_pobScenesStack->removeLastObject();
    const unsigned int count = m_pobScenesStack->count();
    if (count == 0)
    {
        // Popping the only scene ends the director at the next tick rather than leaving nothing to
        // draw.
        end();
        return;
    }
    m_bSendCleanupToScene = true;
    m_pNextScene = static_cast<CCScene*>(m_pobScenesStack->objectAtIndex(count - 1));
}

void CCDirector::popToRootScene()
{
    popToSceneStackLevel(1);
}

void CCDirector::popToSceneStackLevel(int level)
{
    if (level < 0)
    {
        CCLog("CCDirector: popToSceneStackLevel(%d) ignored", level);
        return;
    }
    if (level == 0)
    {
        end();
        return;
    }
    unsigned int count = m_pobScenesStack->count();
    // With 5 scenes, level 2 pops three; level 5 or above returns with nothing changed.
    if (static_cast<unsigned int>(level) >= count)
    {
        return;
    }
    // Scenes under the top were exited when they were covered, so exitScene skips them and they
    // only get cleanup before the stack drops them.
    while (count > static_cast<unsigned int>(level))
    {
        CCScene* top = static_cast<CCScene*>(m_pobScenesStack->lastObject());
        exitScene(top);
        top->cleanup();
        m_pobScenesStack->removeLastObject();
        --count;
    }
    // The running scene was already exited and cleaned above; exitScene skips it at the switch,
    // and no clean-up is sent twice.
    m_pNextScene = static_cast<CCScene*>(m_pobScenesStack->lastObject());
    m_bSendCleanupToScene = false;
}

void CCDirector::end()
{
    m_bPurgeDirecotorInNextLoop = true;
}

void CCDirector::pause()
{
    // A second pause does nothing, so the saved interval is never overwritten with the paused
    // 0.25.
    if (m_bPaused)
    {
        return;
    }
    m_dOldAnimationInterval = m_dAnimationInterval;
    setAnimationInterval(kPausedAnimationInterval);
    m_bPaused = true;
}

void CCDirector::resume()
{
    if (!m_bPaused)
    {
        return;
    }
    setAnimationInterval(m_dOldAnimationInterval);
    // Time spent paused is not reported: the clock restarts here and the delta is zeroed.
    m_dLastUpdate = CCFrameClock::current()->now();
    m_bPaused = false;
    m_fDeltaTime = 0.0f;
}

void CCDirector::calculateDeltaTime()
{
    const double now = CCFrameClock::current()->now();
    // setNextDeltaTimeZero makes one frame report 0, and the flag clears itself.
    if (m_bNextDeltaTimeZero)
    {
        m_fDeltaTime = 0.0f;
        m_bNextDeltaTimeZero = false;
    }
    else
    {
        // Seconds since the last frame: 100.050 after 100.033 gives 0.017.
        m_fDeltaTime = static_cast<float>(now - m_dLastUpdate);
        // A clock that went backwards gives no time at all.
        if (!(m_fDeltaTime > 0.0f))
        {
            m_fDeltaTime = 0.0f;
        }
    }
    // Kept for a zeroed frame too, so the next delta measures from this frame.
    m_dLastUpdate = now;
}

void CCDirector::calculateMPF()
{
    // From this frame's start (m_dLastUpdate, set in calculateDeltaTime) to after the buffer swap:
    // the cost of one frame, not the gap between frames.
    m_fSecondsPerFrame = static_cast<float>(CCFrameClock::current()->now() - m_dLastUpdate);
}

void CCDirector::drawScene()
{
    calculateDeltaTime();
    // While paused, frames still draw, but no scheduled update or action runs.
    if (!m_bPaused && m_pScheduler)
    {
        m_pScheduler->update(m_fDeltaTime);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The switch follows the update, so a scene set during an update is entered and drawn in the
    // same frame.
    if (m_pNextScene)
    {
        setNextScene();
    }

    // The push and pop keep matrix changes made while visiting from carrying into the next frame.
    kmGLPushMatrix();
    if (m_pRunningScene)
    {
        m_pRunningScene->visit();
    }
    if (m_pNotificationNode)
    {
        m_pNotificationNode->visit();
    }
    if (m_bDisplayStats)
    {
        showStats();
    }
    // Counted per frame whether or not the statistics show it.
    g_uNumberOfDraws = 0;
    kmGLPopMatrix();

    ++m_uTotalFrames;
    if (m_pobOpenGLView)
    {
        m_pobOpenGLView->swapBuffers();
    }
    // Measured after the swap, and only while statistics show.
    if (m_bDisplayStats)
    {
        calculateMPF();
    }
}

void CCDirector::setNextScene()
{
    // Both casts are made before the switch, while m_pRunningScene is still the outgoing scene.
    CCTransitionScene* runningTransition = dynamic_cast<CCTransitionScene*>(m_pRunningScene);
    const bool nextIsTransition = dynamic_cast<CCTransitionScene*>(m_pNextScene) != nullptr;
    // A switch to a transition leaves the outgoing scene running here; only a switch to a plain
    // scene exits it now.
    if (m_pRunningScene && !nextIsTransition)
    {
        leaveRunningScene(runningTransition, m_bSendCleanupToScene);
    }
    CCScene* outgoing = m_pRunningScene;
    // Retained before the outgoing scene is released, so a scene that replaces itself survives the
    // switch.
    m_pRunningScene = m_pNextScene;
    m_pRunningScene->retain();
    m_pNextScene = nullptr;
    CC_SAFE_RELEASE(outgoing);

    // A finished transition has entered its in scene itself; a transition replaced by
    // another is left as it is.
    const bool entered = runningTransition && (nextIsTransition || m_pRunningScene->isRunning());
    if (!entered)
    {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

void CCDirector::leaveRunningScene(CCTransitionScene* runningTransition, bool cleanup)
{
    exitScene(m_pRunningScene);
    // A transition replaced before its hand-over leaves with the in scene it entered, touch
    // handlers and all, and both of its scenes are cleaned as the switch asks.
    CCScene* unfinishedIn = nullptr;
    if (runningTransition && runningTransition->getInScene() != m_pNextScene)
    {
        unfinishedIn = runningTransition->getInScene();
        exitScene(unfinishedIn);
    }
    // Without clean-up, exited scenes keep their actions and schedules, so a covered scene can run
    // again when popped back to.
    if (!cleanup)
    {
        return;
    }
    m_pRunningScene->cleanup();
    if (unfinishedIn)
    {
        unfinishedIn->cleanup();
        runningTransition->getOutScene()->cleanup();
    }
}

void CCDirector::showStats()
{
    // Frames and time are counted even while labels are missing, so the accumulated time keeps
    // growing until they exist.
    ++m_uFrames;
    m_fAccumDt += m_fDeltaTime;
    if (!m_bDisplayStats || !m_pFPSLabel || !m_pSPFLabel || !m_pDrawsLabel)
    {
        return;
    }
    // 31 frames over 0.51 seconds give a rate of 60.8.
    if (m_fAccumDt > kStatsRefreshSeconds)
    {
        // Shows the last frame's seconds per frame, not an average.
        m_pSPFLabel->setString(statsText("%.3f", m_fSecondsPerFrame).data());
        m_fFrameRate = m_uFrames / m_fAccumDt;
        m_uFrames = 0;
        m_fAccumDt = 0.0f;
        m_pFPSLabel->setString(statsText("%.1f", m_fFrameRate).data());
        // g_uNumberOfDraws still counts this frame's scene draws, since drawScene resets it only
        // after showStats.
        m_pDrawsLabel->setString(statsText("%4lu", static_cast<unsigned long>(g_uNumberOfDraws)).data());
    }
    m_pDrawsLabel->visit();
    m_pFPSLabel->visit();
    m_pSPFLabel->visit();
}

void CCDirector::purgeCachedData()
{
    CCLabelBMFont::purgeCachedData();
    if (m_pobOpenGLView)
    {
        CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    }
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
}

void CCDirector::purgeDirector()
{
    // Unscheduling comes first, so no update runs during the tear-down below.
    if (m_pScheduler)
    {
        m_pScheduler->unscheduleAll();
    }
    if (m_pTouchDispatcher)
    {
        m_pTouchDispatcher->removeAllDelegates();
    }

    // The pending next scene is dropped; the running scene leaves with clean-up, taking an
    // unfinished transition's in scene along.
    if (m_pRunningScene)
    {
        m_pNextScene = nullptr;
        leaveRunningScene(dynamic_cast<CCTransitionScene*>(m_pRunningScene), true);
        // Drops the director's reference; the stack keeps its scenes until removeAllObjects below.
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();
    // Nodes no scene reaches any more may still hold actions (taken out without clean-up, or in
    // a scene pushed below): the action manager keeps them, and they keep it.
    if (m_pActionManager)
    {
        m_pActionManager->removeAllActions();
    }

    // The display link stops before the caches that drawing uses are purged.
    stopAnimation();
    releaseStatsLabels();

    // Each engine singleton is purged, so the next director starts from fresh caches and settings.
    CCLabelBMFont::purgeCachedData();
    ccDrawFree();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    CCShaderCache::purgeSharedShaderCache();
    CCFileUtils::purgeFileUtils();
    CCConfiguration::purgeConfiguration();
    CCUserDefault::purgeSharedUserDefault();
    CCNotificationCenter::purgeNotificationCenter();
    // The GL state cache's remembered state is dropped, so the next director sets every state
    // anew.
    ccGLInvalidateStateCache();

    if (m_pobOpenGLView)
    {
        // The view outlives the director; its touches must not reach the dead dispatcher.
        if (m_pobOpenGLView->getTouchDelegate() == m_pTouchDispatcher)
        {
            m_pobOpenGLView->setTouchDelegate(nullptr);
        }
        m_pobOpenGLView->end();
        m_pobOpenGLView = nullptr;
    }
    // The display link goes with the director, so no later tick builds a new one.
    CCDirectorCaller::destroy();

    // Drops the shared reference. If it is the last one, the destructor clears s_SharedDirector,
    // so nothing of this director may be used after the call.
    release();
}

NS_CC_END
