/*
 * Test touch delegate that writes each touch callback as one text line. It keeps every CCTouch
 * pointer in line order, so tests can compare object identity, and notes whether any callback
 * carried a non-null event.
 */
#ifndef LANTERN_TEST_TOUCHRECORDER_H
#define LANTERN_TEST_TOUCHRECORDER_H

// A touch delegate that writes each event it gets as one line, touches in id order:
// "began 0(10,20) 1(30,40)".

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cocoa/CCSet.h"
#include "platform/EGLTouchDelegate.h"
#include "touch_dispatcher/CCTouch.h"

namespace lantern_test {

class TouchRecorder : public lantern::EGLTouchDelegate
{
public:
    void touchesBegan(lantern::CCSet* touches, lantern::CCEvent* event) override { record("began", touches, event); }
    void touchesMoved(lantern::CCSet* touches, lantern::CCEvent* event) override { record("moved", touches, event); }
    void touchesEnded(lantern::CCSet* touches, lantern::CCEvent* event) override { record("ended", touches, event); }
    void touchesCancelled(lantern::CCSet* touches, lantern::CCEvent* event) override
    {
        record("cancelled", touches, event);
    }

    std::vector<std::string> lines;
    // Every touch object seen, in the order of the lines.
    std::vector<lantern::CCTouch*> touches;
    bool sawEvent = false;

private:
    void record(const char* phase, lantern::CCSet* set, lantern::CCEvent* event)
    {
        // Latches to true once any call passes an event.
        sawEvent = sawEvent || event != nullptr;
        std::vector<lantern::CCTouch*> sorted;
        for (lantern::CCObject* object : *set)
        {
            sorted.push_back(static_cast<lantern::CCTouch*>(object));
        }
        // Sorting by id makes each line independent of the order in which the set yields its
        // touches.
        std::sort(sorted.begin(), sorted.end(),
                  [](lantern::CCTouch* a, lantern::CCTouch* b) { return a->getID() < b->getID(); });
        std::string line = phase;
        for (lantern::CCTouch* touch : sorted)
        {
            char text[64];
            const lantern::CCPoint point = touch->getLocationInView();
            // %g prints whole values without decimals, so 44 stays 44 and 0.5 stays 0.5.
            snprintf(text, sizeof(text), " %d(%g,%g)", touch->getID(), point.x, point.y);
            line += text;
            touches.push_back(touch);
        }
        lines.push_back(line);
    }
};

}

#endif
