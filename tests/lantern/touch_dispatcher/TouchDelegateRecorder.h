#ifndef LANTERN_TEST_TOUCHDELEGATERECORDER_H
#define LANTERN_TEST_TOUCHDELEGATERECORDER_H

// A touch delegate that logs every call ("A began 1", "S touchesMoved 1,2"), claims the
// touch ids it was told to, and can run a step of its own inside a callback. Touches whose
// ids follow their addresses, so a set walks them in id order.

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cocoa/CCObject.h"
#include "cocoa/CCSet.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDelegate.h"

namespace lantern_test {

typedef std::vector<std::string> CallLog;

class TouchRecorder : public lantern::CCObject, public lantern::CCTouchDelegate
{
public:
    TouchRecorder(std::string name, CallLog* log) : m_name(std::move(name)), m_log(log) {}
    ~TouchRecorder() override
    {
        if (m_logDestruction)
        {
            m_log->push_back(m_name + " destroyed");
        }
    }

    std::set<int> claims;
    bool claimsAll = false;
    // Runs inside every callback, after it was logged.
    std::function<void(TouchRecorder*)> onCall;
    lantern::CCSet* lastSet = nullptr;

    void logDestruction() { m_logDestruction = true; }

    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent*) override
    {
        note("began", touch);
        return claimsAll || claims.count(touch->getID()) > 0;
    }
    void ccTouchMoved(lantern::CCTouch* touch, lantern::CCEvent*) override { note("moved", touch); }
    void ccTouchEnded(lantern::CCTouch* touch, lantern::CCEvent*) override { note("ended", touch); }
    void ccTouchCancelled(lantern::CCTouch* touch, lantern::CCEvent*) override { note("cancelled", touch); }
    void ccTouchesBegan(lantern::CCSet* touches, lantern::CCEvent*) override { note("touchesBegan", touches); }
    void ccTouchesMoved(lantern::CCSet* touches, lantern::CCEvent*) override { note("touchesMoved", touches); }
    void ccTouchesEnded(lantern::CCSet* touches, lantern::CCEvent*) override { note("touchesEnded", touches); }
    void ccTouchesCancelled(lantern::CCSet* touches, lantern::CCEvent*) override
    {
        note("touchesCancelled", touches);
    }

private:
    void note(const char* phase, lantern::CCTouch* touch)
    {
        m_log->push_back(m_name + " " + phase + " " + std::to_string(touch->getID()));
        if (onCall)
        {
            onCall(this);
        }
    }
    void note(const char* phase, lantern::CCSet* touches)
    {
        lastSet = touches;
        std::string ids;
        for (lantern::CCObject* object : *touches)
        {
            ids += (ids.empty() ? "" : ",") + std::to_string(static_cast<lantern::CCTouch*>(object)->getID());
        }
        m_log->push_back(m_name + " " + phase + " " + ids);
        if (onCall)
        {
            onCall(this);
        }
    }

    std::string m_name;
    CallLog* m_log;
    bool m_logDestruction = false;
};

// Touches 1 to count, retained here; ids follow addresses.
class TouchPool
{
public:
    explicit TouchPool(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_touches.push_back(new lantern::CCTouch());
        }
        std::sort(m_touches.begin(), m_touches.end());
        for (int i = 0; i < count; ++i)
        {
            m_touches[i]->setTouchInfo(i + 1, 10.0f * (i + 1), 20.0f);
        }
    }
    ~TouchPool()
    {
        for (lantern::CCTouch* touch : m_touches)
        {
            touch->release();
        }
    }
    TouchPool(const TouchPool&) = delete;
    TouchPool& operator=(const TouchPool&) = delete;

    lantern::CCTouch* touch(int id) { return m_touches[id - 1]; }
    // A new set of the touches with those ids; the caller releases it.
    lantern::CCSet* set(const std::vector<int>& ids)
    {
        lantern::CCSet* touches = new lantern::CCSet();
        for (int id : ids)
        {
            touches->addObject(touch(id));
        }
        return touches;
    }

private:
    std::vector<lantern::CCTouch*> m_touches;
};

}

#endif
