/*
 * Gives the empty filler action its behaviour: creation, copying through the finite-time base, a
 * reverse that is a fresh filler, and an update and step that do nothing.
 */
#include "actions/ExtraAction.h"

NS_CC_BEGIN

ExtraAction* ExtraAction::create()
{
    return static_cast<ExtraAction*>((new ExtraAction())->autorelease());
}

CCObject* ExtraAction::copyWithZone(CCZone* pZone)
{
    ExtraAction* pCopy = CCActionCopyTarget<ExtraAction>(pZone);
    CCZone zone(pCopy);
    CCFiniteTimeAction::copyWithZone(&zone);
    return pCopy;
}

ExtraAction* ExtraAction::reverse()
{
    return ExtraAction::create();
}

void ExtraAction::update(float time)
{
    CC_UNUSED_PARAM(time);
}

void ExtraAction::step(float dt)
{
    CC_UNUSED_PARAM(dt);
}

NS_CC_END
