// Reads the input as a layout document (.ccbi) the way scripts load one: through CCBProxy,
// which registers the game's own loaders and reads as the owner that members and
// callbacks bind to, from a bundle that holds sub-documents the input may name ("card", a
// small one, "rich", one of most kinds of record, and "tree", one of 6,500 nodes). Then it
// visits the tree so every node made is touched, and lets the proxy go.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CCBProxy.h"
#include "CCDirector.h"
#include "FuzzSupport.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "platform/linux/CCPlatformPaths.h"
#include "support/CCBWriter.h"
#include "support/LayoutFixtures.h"

USING_NS_CC;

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

void writeDocument(const std::string& name, const std::vector<uint8_t>& bytes)
{
    lantern_fuzz::writeFile(name, bytes.data(), bytes.size());
}

void writeSubDocuments()
{
    lantern_test::CCBNodeSpec card{"CCLayerColor"};
    card.children = {lantern_test::CCBNodeSpec{"CCLabelTTF"}, lantern_test::CCBNodeSpec{"CCMultiColorLabelTTF"}};
    lantern_test::CCBWriter cardWriter;
    cardWriter.writeSequences({}, -1).writeNode(card);
    writeDocument("card.ccbi", cardWriter.document());
    writeDocument("rich.ccbi", lantern_test::richLayoutDocument());
    writeDocument("tree.ccbi", lantern_test::treeDocument(6500));
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Sprites, labels and particle systems that a mutated class name makes need GL.
    if (!lantern_fuzz::startHeadlessGL())
    {
        abort();
    }
    CCPlatformPaths::setBundleRoot(lantern_fuzz::inputFolder());
    CCPlatformPaths::setDocumentsRoot(lantern_fuzz::inputFolder() + "/Documents");
    writeSubDocuments();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lantern_fuzz::writeInput(data, size, ".ccbi");
    CCBProxy* proxy = CCBProxy::create();
    proxy->retain();
    CCNode* root = proxy->readCCBFromFile("input.ccbi");
    if (root && countNodes(root) <= 0)
    {
        abort();
    }
    // Particle systems schedule their own updates: the scheduler holds them until a cleanup.
    if (root)
    {
        root->cleanup();
    }
    proxy->releaseMembers();
    proxy->release();
    // A document's autoplay timeline leaves actions that hold its nodes.
    CCDirector::sharedDirector()->getActionManager()->removeAllActions();
    lantern_fuzz::drainAutoreleasePool();
    return 0;
}
