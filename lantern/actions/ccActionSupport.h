#ifndef LANTERN_CCACTIONSUPPORT_H
#define LANTERN_CCACTIONSUPPORT_H

// Helpers that several actions share: the list rule of the sequence and spawn creators, the
// additive moving rule of the position tweens, the turn correction of the rotate and skew
// tweens and the byte conversion of the colour and opacity tweens.

#include <cmath>
#include <cstdarg>
#include <vector>

#include "actions/ExtraAction.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

// The actions of a list ended by null.
inline std::vector<CCFiniteTimeAction*> ccActionsOfList(CCFiniteTimeAction* pAction1, va_list args)
{
    std::vector<CCFiniteTimeAction*> actions;
    for (CCFiniteTimeAction* pAction = pAction1; pAction; pAction = va_arg(args, CCFiniteTimeAction*))
    {
        actions.push_back(pAction);
    }
    return actions;
}

// Collects the finite-time actions of an array; false, with a log line naming the creator,
// when an element is something else.
inline bool ccFiniteActionsOf(CCArray* pArray, const char* pszCreator, std::vector<CCFiniteTimeAction*>* pActions)
{
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(pArray, pObject)
    {
        CCFiniteTimeAction* pAction = dynamic_cast<CCFiniteTimeAction*>(pObject);
        if (!pAction)
        {
            CCLog("%s: element %u of the array is not a finite-time action", pszCreator,
                  static_cast<unsigned int>(pActions->size()));
            return false;
        }
        pActions->push_back(pAction);
    }
    return true;
}

// The list rule: no action gives null, a single action is paired with an ExtraAction, longer
// lists fold from the left into nested pairs: (((a1, a2), a3), a4).
template <typename Pair>
Pair* ccFoldActionPairs(const std::vector<CCFiniteTimeAction*>& actions)
{
    if (actions.empty() || !actions[0])
    {
        return nullptr;
    }
    if (actions.size() == 1)
    {
        return Pair::createWithTwoActions(actions[0], ExtraAction::create());
    }
    Pair* pPair = Pair::createWithTwoActions(actions[0], actions[1]);
    for (size_t i = 2; pPair && i < actions.size(); ++i)
    {
        pPair = Pair::createWithTwoActions(pPair, actions[i]);
    }
    return pPair;
}

// The list rule over an array, which must hold finite-time actions only.
template <typename Pair>
Pair* ccFoldActionArray(CCArray* pArray, const char* pszCreator)
{
    std::vector<CCFiniteTimeAction*> actions;
    if (!ccFiniteActionsOf(pArray, pszCreator, &actions))
    {
        return nullptr;
    }
    return ccFoldActionPairs<Pair>(actions);
}

// The moving rule of the position tweens: whatever moved the node since the last update is
// added to the start, so concurrent position actions add up instead of overriding one another.
inline void ccMoveAdditively(CCNode* pTarget, CCPoint& startPosition, CCPoint& previousPosition, const CCPoint& offset)
{
    CCPoint current = pTarget->getPosition();
    startPosition = ccpAdd(startPosition, ccpSub(current, previousPosition));
    CCPoint newPosition = ccpAdd(startPosition, offset);
    pTarget->setPosition(newPosition);
    previousPosition = newPosition;
}

// A turn of more than half a circle either way is taken the short way round, once.
inline float ccShortTurn(float fDifference)
{
    if (fDifference > 180.0f)
    {
        fDifference -= 360.0f;
    }
    if (fDifference < -180.0f)
    {
        fDifference += 360.0f;
    }
    return fDifference;
}

// An angle brought within one turn of 0, keeping its sign.
inline float ccWithinTurn(float fAngle, float fTurn)
{
    return fmodf(fAngle, fAngle > 0.0f ? fTurn : -fTurn);
}

// Opacity and colour values: truncated toward zero and kept to their low 8 bits, so a tint
// that leaves 0 to 255 wraps. Values no int holds count as 0.
inline unsigned char ccLowByte(float fValue)
{
    const float kIntLimit = 2147483520.0f;  // the largest float below 2^31
    if (!(std::fabs(fValue) <= kIntLimit))
    {
        return 0;
    }
    return static_cast<unsigned char>(static_cast<unsigned int>(static_cast<int>(fValue)) & 0xFFu);
}

NS_CC_END

#endif
