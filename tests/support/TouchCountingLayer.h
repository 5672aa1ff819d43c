#ifndef LANTERN_TEST_TOUCHCOUNTINGLAYER_H
#define LANTERN_TEST_TOUCHCOUNTINGLAYER_H

// A layer behind what a test touches: it claims every touch that reaches it, one by one, and
// counts the touches it began and ended.

#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace lantern_test {

class TouchCountingLayer : public lantern::CCLayer
{
public:
    // Added under parent below its other children, at the touch priority given; the parent
    // holds it.
    static TouchCountingLayer* addBehind(lantern::CCNode* parent, int touchPriority)
    {
        TouchCountingLayer* layer = new TouchCountingLayer();
        layer->init();
        layer->setTouchMode(lantern::kCCTouchesOneByOne);
        layer->setTouchPriority(touchPriority);
        layer->setTouchEnabled(true);
        parent->addChild(layer, -1);
        layer->release();
        return layer;
    }

    bool ccTouchBegan(lantern::CCTouch*, lantern::CCEvent*) override
    {
        ++began;
        return true;
    }
    void ccTouchEnded(lantern::CCTouch*, lantern::CCEvent*) override { ++ended; }

    int began = 0;
    int ended = 0;
};

}

#endif
