/*
 * Maps window pixels to design-resolution points and back, and turns the platform's touch reports
 * into CCTouch objects for the touch delegate. setDesignResolutionSize derives the two scale
 * factors and a centred viewport rectangle from the frame size; viewport, scissor and touch
 * conversions all scale by those factors and offset by that rectangle's origin. Touches live in
 * process-wide slots: a begin takes the lowest free slot and maps the platform id to it, moves
 * update that slot's touch, and ends or cancels free the slot after adding the touch to the
 * event's set.
 */
#include "platform/CCEGLViewProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CCDirector.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "touch_dispatcher/CCTouch.h"

NS_CC_BEGIN

namespace {

// Touch bookkeeping, shared by every view for the whole process: a view that replaces
// another keeps the touches that are down.
CCTouch* s_pTouches[kMaxTouches] = {};
// Bit i is set while slot i of s_pTouches is taken.
unsigned int s_indexBitsUsed = 0;
CCDictionary* s_pTouchesIntergerDict = nullptr;

// Created on first use and kept for the process; maps each followed platform id to its slot number
// as a CCInteger.
CCDictionary* touchIdMap()
{
    if (!s_pTouchesIntergerDict)
    {
        s_pTouchesIntergerDict = new CCDictionary();
    }
    return s_pTouchesIntergerDict;
}

// The lowest free slot, now marked used; -1 when all are taken.
int takeUnusedIndex()
{
    for (int i = 0; i < kMaxTouches; ++i)
    {
        if (!(s_indexBitsUsed & (1u << i)))
        {
            s_indexBitsUsed |= 1u << i;
            return i;
        }
    }
    return -1;
}

void releaseIndex(int index)
{
    if (index >= 0 && index < kMaxTouches)
    {
        s_indexBitsUsed &= ~(1u << index);
    }
}

// The slot of a platform id, or -1 when the id is not followed.
int slotForId(int id)
{
    CCInteger* slot = static_cast<CCInteger*>(touchIdMap()->objectForKey(id));
    return slot ? slot->getValue() : -1;
}

// Zero touches with null arrays pass; a negative count, or a missing array when there are touches,
// is rejected.
bool touchArgumentsValid(int num, const int ids[], const float xs[], const float ys[])
{
    if (num < 0 || (num > 0 && (!ids || !xs || !ys)))
    {
        CCLog("CCEGLViewProtocol: touch event with %d touches and missing arrays ignored", num);
        return false;
    }
    return true;
}

// A retained set that is released when the event has been delivered.
struct EventSet
{
    // Released when the handler returns, so ended touches, whose slot reference was already
    // dropped, go with it unless something else retained them.
    CCSet* set = new CCSet();
    EventSet() = default;
    EventSet(const EventSet&) = delete;
    EventSet& operator=(const EventSet&) = delete;
    ~EventSet() { set->release(); }
};

}

CCEGLViewProtocol::CCEGLViewProtocol()
    : m_pDelegate(nullptr),
      m_szViewName(),
      m_fScaleX(1.0f),
      m_fScaleY(1.0f),
      m_eResolutionPolicy(kResolutionUnKnown)
{
}

CCEGLViewProtocol::~CCEGLViewProtocol()
{
}

void CCEGLViewProtocol::setDesignResolutionSize(float width, float height,
                                                ResolutionPolicy resolutionPolicy)
{
    // A zero size would divide by zero in the scales; the previous design size and scales are
    // kept.
    if (width == 0.0f || height == 0.0f)
    {
        return;
    }
    m_obDesignResolutionSize.setSize(width, height);
    m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;

    // Example, 1280x720 frame and 480x320 design: scales 2.667 and 2.25; ShowAll uses 2.25 for
    // both, a 1080x720 viewport at (100, 0); NoBorder uses 2.667, 1280x853 at (0, -67), cropped
    // top and bottom.
    switch (resolutionPolicy)
    {
    case kResolutionNoBorder:
        m_fScaleX = m_fScaleY = std::max(m_fScaleX, m_fScaleY);
        break;
    case kResolutionShowAll:
        m_fScaleX = m_fScaleY = std::min(m_fScaleX, m_fScaleY);
        break;
    // The design width widens to fill the frame: with the numbers above, ceilf(1280 / 2.25) = 569
    // points.
    case kResolutionFixedHeight:
        m_fScaleX = m_fScaleY;
        m_obDesignResolutionSize.width = ceilf(m_obScreenSize.width / m_fScaleX);
        break;
    case kResolutionFixedWidth:
        m_fScaleY = m_fScaleX;
        m_obDesignResolutionSize.height = ceilf(m_obScreenSize.height / m_fScaleY);
        break;
    default:
        break;
    }

    const float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    const float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    m_obViewPortRect.setRect((m_obScreenSize.width - viewPortW) / 2,
                             (m_obScreenSize.height - viewPortH) / 2, viewPortW, viewPortH);
    m_eResolutionPolicy = resolutionPolicy;

    // The director gets the design size after any FixedHeight or FixedWidth widening.
    CCDirector* director = CCDirector::sharedDirector();
    director->setWinSizeInPoints(getDesignResolutionSize());
    director->createStatsLabel();
    director->setGLDefaultValues();
}

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const
{
    return m_obDesignResolutionSize;
}

const CCSize& CCEGLViewProtocol::getFrameSize() const
{
    return m_obScreenSize;
}

void CCEGLViewProtocol::setFrameSize(float width, float height)
{
    // The scales keep their last values (1 after construction) until setDesignResolutionSize
    // recomputes them.
    m_obDesignResolutionSize = m_obScreenSize = CCSize(width, height);
}

CCSize CCEGLViewProtocol::getVisibleSize() const
{
    // Under NoBorder part of the design area is cut off: with the numbers above, 1280 / 2.667 by
    // 720 / 2.667 is 480x270 points, at origin (0, 25).
    if (m_eResolutionPolicy == kResolutionNoBorder)
    {
        return CCSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    }
    return m_obDesignResolutionSize;
}

CCPoint CCEGLViewProtocol::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder)
    {
        return CCPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return CCPoint(0, 0);
}

void CCEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
}

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // Design points to window pixels: scale, then shift by the viewport origin; under ShowAll
    // above, x = 0 lands on pixel 100.
    glViewport(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
               static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y),
               static_cast<GLsizei>(w * m_fScaleX), static_cast<GLsizei>(h * m_fScaleY));
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
              static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y),
              static_cast<GLsizei>(w * m_fScaleX), static_cast<GLsizei>(h * m_fScaleY));
}

bool CCEGLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

CCRect CCEGLViewProtocol::getScissorRect()
{
    GLfloat params[4] = {0, 0, 0, 0};
    glGetFloatv(GL_SCISSOR_BOX, params);
    // The inverse of setScissorInPoints, applied to GL's current scissor box.
    return CCRect((params[0] - m_obViewPortRect.origin.x) / m_fScaleX,
                  (params[1] - m_obViewPortRect.origin.y) / m_fScaleY, params[2] / m_fScaleX,
                  params[3] / m_fScaleY);
}

void CCEGLViewProtocol::setViewName(const char* pszViewName)
{
    // A null or empty name keeps the current one; a long one is cut to the buffer size less one
    // and still terminated.
    if (!pszViewName || !*pszViewName)
    {
        return;
    }
    strncpy(m_szViewName, pszViewName, sizeof(m_szViewName) - 1);
    m_szViewName[sizeof(m_szViewName) - 1] = '\0';
}

CCPoint CCEGLViewProtocol::toViewPoint(float x, float y) const
{
    // Under ShowAll above, pixel (100, 0) gives design point (0, 0).
    return CCPoint((x - m_obViewPortRect.origin.x) / m_fScaleX,
                   (y - m_obViewPortRect.origin.y) / m_fScaleY);
}

void CCEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[])
{
    if (!touchArgumentsValid(num, ids, xs, ys))
    {
        return;
    }
    EventSet event;
    for (int i = 0; i < num; ++i)
    {
        // An id already followed is a repeated begin and is skipped, so its touch keeps its slot.
        if (slotForId(ids[i]) != -1)
        {
            continue;
        }
        const int slot = takeUnusedIndex();
        if (slot == -1)
        {
            CCLog("CCEGLViewProtocol: touch %d dropped: all %d touch slots are in use", ids[i], kMaxTouches);
            continue;
        }
        // The slot holds the reference from new until the touch ends; the id map lets later moves
        // and ends find the slot.
        CCTouch* touch = s_pTouches[slot] = new CCTouch();
        const CCPoint point = toViewPoint(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        touchIdMap()->setObject(CCInteger::create(slot), ids[i]);
        event.set->addObject(touch);
    }
    // No delegate call when every touch was a repeat or was dropped.
    if (event.set->count() == 0 || !m_pDelegate)
    {
        return;
    }
    m_pDelegate->touchesBegan(event.set, nullptr);
}

void CCEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[])
{
    handleFollowedTouches(TouchPhase::Moved, num, ids, xs, ys);
}

void CCEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[])
{
    handleFollowedTouches(TouchPhase::Ended, num, ids, xs, ys);
}

void CCEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[])
{
    handleFollowedTouches(TouchPhase::Cancelled, num, ids, xs, ys);
}

void CCEGLViewProtocol::handleFollowedTouches(TouchPhase phase, int num, int ids[], float xs[], float ys[])
{
    if (!touchArgumentsValid(num, ids, xs, ys))
    {
        return;
    }
    // Ended and Cancelled both free the slot; only Moved keeps it.
    const bool ending = phase != TouchPhase::Moved;
    EventSet event;
    for (int i = 0; i < num; ++i)
    {
        const int slot = slotForId(ids[i]);
        // Ids never begun, or dropped for want of a slot, are skipped without a log line.
        if (slot == -1)
        {
            continue;
        }
        CCTouch* touch = s_pTouches[slot];
        if (!touch)
        {
            CCLog("CCEGLViewProtocol: touch %d %s on an empty slot", ids[i], ending ? "ended" : "moved");
            // A broken move is dropped whole; the touches that ended before it still end.
            if (!ending)
            {
                return;
            }
            break;
        }
        const CCPoint point = toViewPoint(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        event.set->addObject(touch);
        if (ending)
        {
            // The set now holds the touch; the slot gives up its reference.
            touch->release();
            s_pTouches[slot] = nullptr;
            releaseIndex(slot);
            touchIdMap()->removeObjectForKey(ids[i]);
        }
    }
    // The slots freed above stay freed even without a delegate.
    if (!m_pDelegate)
    {
        return;
    }
    // Ended and Cancelled reach the delegate even with an empty set; Moved does not.
    switch (phase)
    {
    case TouchPhase::Moved:
        if (event.set->count() > 0)
        {
            m_pDelegate->touchesMoved(event.set, nullptr);
        }
        break;
    case TouchPhase::Ended:
        m_pDelegate->touchesEnded(event.set, nullptr);
        break;
    case TouchPhase::Cancelled:
        m_pDelegate->touchesCancelled(event.set, nullptr);
        break;
    }
}

NS_CC_END
