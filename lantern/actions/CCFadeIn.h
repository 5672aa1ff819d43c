#ifndef LANTERN_CCFADEIN_H
#define LANTERN_CCFADEIN_H

// Fades its target in from opacity 0 to 255, whatever its opacity at start. A target without
// colour protocol stays as it is.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCFadeIn : public CCActionInterval
{
public:
    static CCFadeIn* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // A fade-out.
    CCActionInterval* reverse() override;
};

NS_CC_END

#endif
