#ifndef LANTERN_CCSPLITCOLS_H
#define LANTERN_CCSPLITCOLS_H

// Splits the picture into columns that slide out, even columns down and odd columns
// up, each by the window height at the end.

#include "actions/CCTiledGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCSplitCols : public CCTiledGrid3DAction
{
public:
    CCSplitCols()
        : m_nCols(0)
    {
    }

    static CCSplitCols* create(float duration, unsigned int cols);
    using CCTiledGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, unsigned int cols);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    unsigned int m_nCols;
    CCSize m_winSize;
};

NS_CC_END

#endif
