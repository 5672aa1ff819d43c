#ifndef LANTERN_CCACCELAMPLITUDE_H
#define LANTERN_CCACCELAMPLITUDE_H

// Runs another action whose amplitude grows from nothing to full.

#include "actions/CCAmplitudeWrapper.h"

NS_CC_BEGIN

class CC_DLL CCAccelAmplitude : public CCAmplitudeWrapper
{
public:
    // Null, with a log line, for a null action.
    static CCAccelAmplitude* create(CCAction* pAction, float duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;

protected:
    float amplitudeAt(float time) override;
};

NS_CC_END

#endif
