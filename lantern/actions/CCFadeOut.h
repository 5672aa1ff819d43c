#ifndef LANTERN_CCFADEOUT_H
#define LANTERN_CCFADEOUT_H

// Fades its target out from opacity 255 to 0, whatever its opacity at start. A target without
// colour protocol stays as it is.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCFadeOut : public CCActionInterval
{
public:
    static CCFadeOut* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // A fade-in.
    CCActionInterval* reverse() override;
};

NS_CC_END

#endif
