#ifndef LANTERN_EXT_CCBSETSPRITEFRAME_H
#define LANTERN_EXT_CCBSETSPRITEFRAME_H

// Shows a sprite frame on its target sprite: the end of a "displayFrame" timeline segment.

#include "actions/CCActionInstant.h"

namespace lantern {
class CCSpriteFrame;
}

NS_CC_EXT_BEGIN

class CC_DLL CCBSetSpriteFrame : public lantern::CCActionInstant
{
public:
    CCBSetSpriteFrame() : m_pSpriteFrame(nullptr) {}
    ~CCBSetSpriteFrame() override;

    static CCBSetSpriteFrame* create(lantern::CCSpriteFrame* pSpriteFrame);
    bool initWithSpriteFrame(lantern::CCSpriteFrame* pSpriteFrame);

    lantern::CCObject* copyWithZone(lantern::CCZone* pZone) override;
    // A target that is no sprite, or no frame (its image was missing), changes nothing.
    void update(float time) override;

private:
    lantern::CCSpriteFrame* m_pSpriteFrame;
};

NS_CC_EXT_END

#endif
