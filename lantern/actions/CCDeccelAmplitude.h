#ifndef LANTERN_CCDECCELAMPLITUDE_H
#define LANTERN_CCDECCELAMPLITUDE_H

// Runs another action whose amplitude shrinks from full to nothing.

#include "actions/CCAmplitudeWrapper.h"

NS_CC_BEGIN

class CC_DLL CCDeccelAmplitude : public CCAmplitudeWrapper
{
public:
    // Null, with a log line, for a null action.
    static CCDeccelAmplitude* create(CCAction* pAction, float duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;

protected:
    float amplitudeAt(float time) override;
};

NS_CC_END

#endif
