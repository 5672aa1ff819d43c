#ifndef TALVOK_TIMETICKACTION_H
#define TALVOK_TIMETICKACTION_H

// An interval action that hands its progress (0 to 1) to a Lua function at every step.
// It owns the function's handler id and gives it back when destroyed; a copy holds its own
// handler id for the same function.

#include "actions/CCActionInterval.h"

class TimeTickAction : public lantern::CCActionInterval
{
public:
    static TimeTickAction* create(float duration, int handler);
    ~TimeTickAction() override;

    void update(float t) override;
    lantern::CCObject* copyWithZone(lantern::CCZone* zone) override;

    int getHandler() const { return m_handler; }

private:
    int m_handler = 0;
};

#endif
