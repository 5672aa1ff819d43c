/*
 * Builds animations from sprite frames or animation frames. Every frame is stored as a
 * CCAnimationFrame in one retained array, and m_fTotalDelayUnits is kept as the sum of their delay
 * units, so the duration of one loop is that sum times the delay per unit. The create functions go
 * through createWith, which runs the chosen init on a new object and autoreleases it. Each init
 * swaps in a new empty array before filling it, so initialising again discards the earlier frames.
 */
#include "sprite_nodes/CCAnimation.h"

#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

// The object is autoreleased and returned whatever the init returns.
template <typename Init>
CCAnimation* createWith(Init init)
{
    CCAnimation* pAnimation = new CCAnimation();
    init(pAnimation);
    pAnimation->autorelease();
    return pAnimation;
}

}

CCAnimation::CCAnimation()
    : m_fTotalDelayUnits(0.0f)
    , m_fDelayPerUnit(0.0f)
    , m_pFrames(nullptr)
    , m_bRestoreOriginalFrame(false)
    , m_uLoops(0)
{
}

CCAnimation::~CCAnimation()
{
    CC_SAFE_RELEASE(m_pFrames);
}

CCAnimation* CCAnimation::create()
{
    return createWith([](CCAnimation* a) { a->init(); });
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* frames, float delay)
{
    return createWith([&](CCAnimation* a) { a->initWithSpriteFrames(frames, delay); });
}

CCAnimation* CCAnimation::create(CCArray* arrayOfAnimationFrameNames, float delayPerUnit, unsigned int loops)
{
    return createWith(
        [&](CCAnimation* a) { a->initWithAnimationFrames(arrayOfAnimationFrameNames, delayPerUnit, loops); });
}

bool CCAnimation::init()
{
    return initWithSpriteFrames(nullptr, 0.0f);
}

bool CCAnimation::initWithSpriteFrames(CCArray* pFrames, float delay)
{
    // Loops is always 1 on this path, unlike initWithAnimationFrames.
    m_uLoops = 1;
    m_fDelayPerUnit = delay;
    m_fTotalDelayUnits = 0.0f;
    // The source may be this animation's own array, released by setFrames.
    CC_SAFE_RETAIN(pFrames);
    setFrames(CCArray::create());

    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(pFrames, pObject)
    {
        // Only sprite frames count. Example: frameA, a string, frameB gives 2 frames and 2.0
        // units; with delay 0.1 the duration is 0.2 s.
        CCSpriteFrame* pFrame = dynamic_cast<CCSpriteFrame*>(pObject);
        if (!pFrame)
        {
            CCLog("CCAnimation::initWithSpriteFrames: an element is not a sprite frame; skipped");
            continue;
        }
        appendFrame(pFrame);
    }
    CC_SAFE_RELEASE(pFrames);
    return true;
}

bool CCAnimation::initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    m_fTotalDelayUnits = 0.0f;
    // Retained across setFrames for the case where the argument is this animation's own array, as
    // when copyWithZone targets this object.
    CC_SAFE_RETAIN(arrayOfAnimationFrames);
    CCArray* pCopies = CCArray::create();
    setFrames(pCopies);

    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(arrayOfAnimationFrames, pObject)
    {
        CCAnimationFrame* pFrame = dynamic_cast<CCAnimationFrame*>(pObject);
        if (!pFrame)
        {
            CCLog("CCAnimation::initWithAnimationFrames: an element is not an animation frame; skipped");
            continue;
        }
        // copy returns a retained object; addObject retains it again, and the release leaves the
        // array as sole owner. The frames are copies, so later edits to the source frames do not
        // reach this animation.
        CCObject* pCopy = pFrame->copy();
        pCopies->addObject(pCopy);
        pCopy->release();
        m_fTotalDelayUnits += pFrame->getDelayUnits();
    }
    CC_SAFE_RELEASE(arrayOfAnimationFrames);
    return true;
}

void CCAnimation::appendFrame(CCSpriteFrame* pFrame)
{
    // The new frame starts with one reference; after addObject retains it, the release leaves the
    // array as sole owner.
    CCAnimationFrame* pAnimationFrame = new CCAnimationFrame();
    pAnimationFrame->initWithSpriteFrame(pFrame, 1.0f, nullptr);
    m_pFrames->addObject(pAnimationFrame);
    pAnimationFrame->release();
    m_fTotalDelayUnits += 1.0f;
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* pFrame)
{
    if (!pFrame)
    {
        CCLog("CCAnimation::addSpriteFrame: no sprite frame");
        return;
    }
    // The array is null only when no init has run, e.g. after a bare new.
    if (!m_pFrames)
    {
        setFrames(CCArray::create());
    }
    appendFrame(pFrame);
}

void CCAnimation::addSpriteFrameWithFileName(const char* pszFileName)
{
    CCTexture2D* pTexture = CCTextureCache::sharedTextureCache()->addImage(pszFileName);
    if (!pTexture)
    {
        CCLog("CCAnimation::addSpriteFrameWithFileName: can not load %s", pszFileName ? pszFileName : "(null)");
        return;
    }
    // The rect starts at the origin and spans the texture's whole content size.
    const CCSize size = pTexture->getContentSize();
    addSpriteFrame(CCSpriteFrame::createWithTexture(pTexture, CCRect(0, 0, size.width, size.height)));
}

void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* pobTexture, const CCRect& rect)
{
    // Whatever createWithTexture returns goes through addSpriteFrame's null check.
    addSpriteFrame(CCSpriteFrame::createWithTexture(pobTexture, rect));
}

float CCAnimation::getDuration()
{
    // Example: four frames of one unit at 0.1 s per unit give 0.4 s; loops are not included.
    return m_fTotalDelayUnits * m_fDelayPerUnit;
}

void CCAnimation::setFrames(CCArray* pFrames)
{
    if (pFrames == m_pFrames)
    {
        return;
    }
    // Only the array changes; m_fTotalDelayUnits keeps its value.
    ccReplaceRetained(m_pFrames, pFrames);
}

CCObject* CCAnimation::copyWithZone(CCZone* pZone)
{
    CCAnimation* pCopy = nullptr;
    // A copy object supplied by the zone is filled in place; otherwise a new animation holds the
    // one reference the caller receives.
    if (pZone && pZone->m_pCopyObject)
    {
        pCopy = static_cast<CCAnimation*>(pZone->m_pCopyObject);
    }
    else
    {
        pCopy = new CCAnimation();
    }
    // initWithAnimationFrames copies every frame, so the copy shares no frame objects; the restore
    // flag is set afterwards because no init touches it.
    pCopy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    pCopy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return pCopy;
}

NS_CC_END
