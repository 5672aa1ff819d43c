#ifndef LANTERN_CCACCELDECCELAMPLITUDE_H
#define LANTERN_CCACCELDECCELAMPLITUDE_H

// Runs another action whose amplitude rises to full at half time and falls back to nothing at the end.

#include "actions/CCAmplitudeWrapper.h"

NS_CC_BEGIN

class CC_DLL CCAccelDeccelAmplitude : public CCAmplitudeWrapper
{
public:
    // Null, with a log line, for a null action.
    static CCAccelDeccelAmplitude* create(CCAction* pAction, float duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;

protected:
    float amplitudeAt(float time) override;
};

NS_CC_END

#endif
