// Reads the input as a layout document (.ccbi) with the default loaders, then visits the
// tree so every node made is touched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CCBReader/CCBReader.h"
#include "CCBReader/CCData.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCDirector.h"
#include "actions/CCActionManager.h"
#include "FuzzSupport.h"
#include "base_nodes/CCNode.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace {

int countNodes(CCNode* node)
{
    int count = 1;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        count += countNodes(static_cast<CCNode*>(child));
    }
    return count;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Sprites, labels and particle systems that a mutated class name makes need GL.
    if (!lantern_fuzz::startHeadlessGL())
    {
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    CCData* bytes = new CCData(data, size);
    CCNode* root = reader->readNodeGraphFromData(bytes, nullptr, CCSize(320, 480));
    if (root && countNodes(root) <= 0)
    {
        abort();
    }
    bytes->release();
    reader->release();
    // A document's autoplay timeline leaves actions that hold its nodes.
    CCDirector::sharedDirector()->getActionManager()->removeAllActions();
    lantern_fuzz::drainAutoreleasePool();
    return 0;
}
