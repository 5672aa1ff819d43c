/*
 * A timed action that swaps its target's colour between a blink colour and the colour the target
 * had when it started. startWithTarget records that start colour, update picks one of the two for
 * the progress t, and stop puts the start colour back. Each step reaches the colour through a
 * dynamic cast to CCRGBAProtocol, so a target without one is never changed.
 */
#include "CCColorBlink.h"

#include <cmath>

#include "base_nodes/CCNode.h"
#include "base_nodes/CCRGBAProtocol.h"

USING_NS_CC;

namespace {

CCRGBAProtocol* colourOf(CCNode* target)
{
    return dynamic_cast<CCRGBAProtocol*>(target);
}

}

CCColorBlink* CCColorBlink::create(float duration, unsigned int blinks, const ccColor3B& color)
{
    CCColorBlink* action = new CCColorBlink();
    action->initWithDuration(duration, blinks, color);
    action->autorelease();
    return action;
}

bool CCColorBlink::initWithDuration(float duration, unsigned int blinks, const ccColor3B& color)
{
    if (!CCActionInterval::initWithDuration(duration))
    {
        return false;
    }
    m_blinks = blinks;
    m_blinkColor = color;
    return true;
}

void CCColorBlink::startWithTarget(CCNode* target)
{
    CCRGBAProtocol* colour = colourOf(target);
    if (!colour)
    {
        return;
    }
    // The base start and the recorded colour happen only for a coloured target.
    CCActionInterval::startWithTarget(target);
    m_startColor = colour->getColor();
}

void CCColorBlink::update(float t)
{
    CCRGBAProtocol* colour = colourOf(m_pTarget);
    if (!colour || isDone())
    {
        return;
    }
    // With no blinks the slice is infinite: the blink colour for the whole time.
    if (m_blinks == 0)
    {
        colour->setColor(m_blinkColor);
        return;
    }
    const float slice = 1.0f / static_cast<float>(m_blinks);
    // With 4 blinks each slice is 0.25: at t = 0.1 the remainder 0.1 is not above 0.125, so the
    // blink colour shows; at t = 0.2 it is, so the start colour shows.
    const float m = std::fmod(t, slice);
    colour->setColor(m > slice * 0.5f ? m_startColor : m_blinkColor);
}

void CCColorBlink::stop()
{
    if (CCRGBAProtocol* colour = colourOf(m_pTarget))
    {
        // The start colour comes back at whatever point the blinking stopped.
        colour->setColor(m_startColor);
    }
    CCActionInterval::stop();
}

CCActionInterval* CCColorBlink::reverse()
{
    // The reverse is the same blink, with the same duration, count and colour.
    return create(m_fDuration, m_blinks, m_blinkColor);
}

CCObject* CCColorBlink::copyWithZone(CCZone* zone)
{
    return copyAs<CCColorBlink>(zone, [this](CCColorBlink* copy) {
        // The copy gets the duration, count and colour; its start colour is recorded when the copy
        // itself starts.
        copy->initWithDuration(m_fDuration, m_blinks, m_blinkColor);
    });
}
