#include "CCDirector.h"

#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "kazmath/vec3.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "shaders/ccGLStateCache.h"

NS_CC_BEGIN

namespace {

CCDirector* s_SharedDirector = nullptr;

const double kDefaultFramesPerSecond = 60.0;
// Window height over this is the eye distance of the 3D projection.
const float kZEyeDivisor = 1.1566f;
const float kFieldOfViewDegrees = 60.0f;
const float kPerspectiveNear = 0.1f;
const float kOrthographicNear = -1024.0f;
const float kOrthographicFar = 1024.0f;

// Retains the new object before releasing the old one; nothing when they are the same.
template <typename T>
void replaceRetained(T*& field, T* value)
{
    if (field == value)
    {
        return;
    }
    CC_SAFE_RETAIN(value);
    CC_SAFE_RELEASE(field);
    field = value;
}

// Projection times model-view: the current tops of the two matrix stacks.
kmMat4 currentTransform()
{
    kmMat4 projection;
    kmMat4 modelView;
    kmMat4 transform;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    kmMat4Multiply(&transform, &projection, &modelView);
    return transform;
}

}

CCDirector* CCDirector::sharedDirector()
{
    if (!s_SharedDirector)
    {
        s_SharedDirector = new CCDirector();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

CCDirector::CCDirector()
    : m_pScheduler(nullptr)
    , m_pActionManager(nullptr)
    , m_eProjection(kCCDirectorProjectionDefault)
    , m_dAnimationInterval(1.0 / kDefaultFramesPerSecond)
    , m_uTotalFrames(0)
    , m_fContentScaleFactor(1.0f)
{
}

bool CCDirector::init()
{
    m_dAnimationInterval = 1.0 / kDefaultFramesPerSecond;
    m_uTotalFrames = 0;
    m_obWinSizeInPoints = CCSizeZero;
    m_fContentScaleFactor = 1.0f;

    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    // Actions step before every other per-frame update.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);
    return true;
}

CCDirector::~CCDirector()
{
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pActionManager);
    if (s_SharedDirector == this)
    {
        s_SharedDirector = nullptr;
    }
}

void CCDirector::setScheduler(CCScheduler* pScheduler)
{
    replaceRetained(m_pScheduler, pScheduler);
}

void CCDirector::setActionManager(CCActionManager* pActionManager)
{
    replaceRetained(m_pActionManager, pActionManager);
}

void CCDirector::setGLDefaultValues()
{
    ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

float CCDirector::getZEye()
{
    return m_obWinSizeInPoints.height / kZEyeDivisor;
}

void CCDirector::setProjection(ccDirectorProjection kProjection)
{
    const CCSize size = m_obWinSizeInPoints;
    if (size.width <= 0.0f || size.height <= 0.0f)
    {
        CCLog("CCDirector: no projection for a window of %g x %g points", size.width, size.height);
        m_eProjection = kProjection;
        return;
    }
    switch (kProjection)
    {
    case kCCDirectorProjection2D:
    {
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 orthoMatrix;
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
        kmMat4PerspectiveProjection(&perspective, kFieldOfViewDegrees, size.width / size.height,
                                    kPerspectiveNear, zeye * 2);
        kmGLMultMatrix(&perspective);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        kmVec3 eye = {size.width / 2, size.height / 2, zeye};
        kmVec3 center = {size.width / 2, size.height / 2, 0.0f};
        kmVec3 up = {0.0f, 1.0f, 0.0f};
        kmMat4 lookAt;
        kmMat4LookAt(&lookAt, &eye, &center, &up);
        kmGLMultMatrix(&lookAt);
        break;
    }
    default:
        // A custom projection is set by its delegate, which nothing installs.
        break;
    }
    m_eProjection = kProjection;
    ccSetProjectionMatrixDirty();
}

void CCDirector::createStatsLabel()
{
}

CCPoint CCDirector::convertToGL(const CCPoint& uiPoint)
{
    const CCSize glSize = m_obWinSizeInPoints;
    if (glSize.width <= 0.0f || glSize.height <= 0.0f)
    {
        CCLog("CCDirector: can not convert (%g, %g) to GL without a window size", uiPoint.x, uiPoint.y);
        return uiPoint;
    }
    kmMat4 transform = currentTransform();
    kmMat4 inverse;
    if (!kmMat4Inverse(&inverse, &transform))
    {
        CCLog("CCDirector: can not convert (%f, %f) to GL: the projection is singular", uiPoint.x,
              uiPoint.y);
        return uiPoint;
    }
    // The clip depth of the plane z = 0.
    const float zClip = transform.mat[14] / transform.mat[15];
    kmVec3 clipCoord = {2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height,
                        zClip};
    kmVec3 glCoord;
    kmVec3TransformCoord(&glCoord, &clipCoord, &inverse);
    return CCPoint(glCoord.x, glCoord.y);
}

CCPoint CCDirector::convertToUI(const CCPoint& glPoint)
{
    kmMat4 transform = currentTransform();
    kmVec3 glCoord = {glPoint.x, glPoint.y, 0.0f};
    kmVec3 clipCoord;
    kmVec3TransformCoord(&clipCoord, &glCoord, &transform);
    const CCSize glSize = m_obWinSizeInPoints;
    return CCPoint(static_cast<float>(glSize.width * (clipCoord.x * 0.5 + 0.5)),
                   static_cast<float>(glSize.height * (-clipCoord.y * 0.5 + 0.5)));
}

void CCDirector::purgeDirector()
{
    if (m_pScheduler)
    {
        m_pScheduler->unscheduleAll();
    }
    release();
}

NS_CC_END
