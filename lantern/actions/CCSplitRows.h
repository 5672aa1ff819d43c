#ifndef LANTERN_CCSPLITROWS_H
#define LANTERN_CCSPLITROWS_H

// Splits the picture into rows that slide out sideways, even rows to the left and odd
// rows to the right, each by the window width at the end.

#include "actions/CCTiledGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCSplitRows : public CCTiledGrid3DAction
{
public:
    CCSplitRows()
        : m_nRows(0)
    {
    }

    static CCSplitRows* create(float duration, unsigned int rows);
    using CCTiledGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, unsigned int rows);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    unsigned int m_nRows;
    CCSize m_winSize;
};

NS_CC_END

#endif
