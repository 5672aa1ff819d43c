#ifndef LANTERN_CCDELAYTIME_H
#define LANTERN_CCDELAYTIME_H

// Waits for its duration and changes nothing: the pause between the steps of a sequence.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCDelayTime : public CCActionInterval
{
public:
    static CCDelayTime* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

NS_CC_END

#endif
