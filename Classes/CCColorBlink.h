#ifndef TALVOK_CCCOLORBLINK_H
#define TALVOK_CCCOLORBLINK_H

// An action that blinks its target between a colour and the target's own colour: each of
// its blinks shows the colour for the first half and the own colour for the second. The
// target gets its own colour back when the action stops. Targets without colour are left
// alone.

#include "actions/CCActionInterval.h"
#include "include/ccTypes.h"

class CCColorBlink : public lantern::CCActionInterval
{
public:
    static CCColorBlink* create(float duration, unsigned int blinks, const lantern::ccColor3B& color);
    bool initWithDuration(float duration, unsigned int blinks, const lantern::ccColor3B& color);

    void startWithTarget(lantern::CCNode* target) override;
    void update(float t) override;
    void stop() override;
    lantern::CCActionInterval* reverse() override;
    lantern::CCObject* copyWithZone(lantern::CCZone* zone) override;

private:
    unsigned int m_blinks = 0;
    lantern::ccColor3B m_startColor = {255, 255, 255};
    lantern::ccColor3B m_blinkColor = {255, 255, 255};
};

#endif
