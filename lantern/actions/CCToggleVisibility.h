#ifndef LANTERN_CCTOGGLEVISIBILITY_H
#define LANTERN_CCTOGGLEVISIBILITY_H

// Shows its target when hidden and hides it when shown.

#include "actions/CCActionInstant.h"

NS_CC_BEGIN

class CC_DLL CCToggleVisibility : public CCActionInstant
{
public:
    static CCToggleVisibility* create();

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
};

NS_CC_END

#endif
